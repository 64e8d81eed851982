// Placeable definition documents: the footprint cells, entrances, pivot, rotation step, placement constraints,
// slope and clearance limits, price and unlock of an object stated as explicit fields. Only reads the documents;
// any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one placeable record, or returns the first error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_placeable_definition_document(
    const SourceDefinition& definition, LoweredDefinitionFragment& fragment);

// The typed field "b_movingEntityWithGridFootprint" (or "movingEntityWithGridFootprint"), else that attribute of
// the inherited entity data; false when absent; "invalid boolean {text}" for any word but the six boolean words.
tl::expected<bool, WorldDefinitionLoweringError> read_moving_entity_with_grid_footprint(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
