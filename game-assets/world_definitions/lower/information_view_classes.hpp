// The information panel class of a selectable definition, derived from the types it declares and, for buildings,
// the authored commerce flag. Only reads; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The stable id of the class name as listed ("Animal Info", "Commerce Building Info", ...; "Scenery Info" at the
// least). Fails only on a deciding "b_CommerceBuilding" that is no boolean word.
tl::expected<kelvane_game_data::stable_id::StableId, WorldDefinitionLoweringError> resolve_information_view_class_name(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
