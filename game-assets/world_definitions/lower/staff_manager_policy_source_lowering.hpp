// The staff manager definition: zoo-wide tuning of staff job handling, the entity types staff care about and the
// staff token vocabulary. Every attribute and child of the definition's element must be one this lowering knows.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<StaffManagerPolicy, WorldDefinitionLoweringError> lower_staff_manager_policy(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
