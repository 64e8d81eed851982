// What is settled on every object record once its definition is lowered: the view scores of what the object lets
// guests view, keyed by subject, and whether the object counts as a water boundary. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Replaces the record's view scores and sets or clears its water-boundary property bit.
tl::expected<void, WorldDefinitionLoweringError> apply_object_view_scores_and_water_boundary(
    const SourceDefinition& definition, ObjectDefinition& object);

}  // namespace kelvane_game_assets::world_definitions::lower
