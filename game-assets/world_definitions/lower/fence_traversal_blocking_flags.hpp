// Which kinds of mover a fence keeps out, from the passability switch and the general and per-type collision
// scores of its "TQGCollisionData" elements (its own first, then its declared types'). Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// A mover type is blocked when its score is above 0: its own "typeScores" score, else the base score (0 for a
// passable fence, else the first "score", else 10000). A bad score that is read fails with "invalid authored
// fence collision score".
tl::expected<FenceTraversalBlockingFlags, WorldDefinitionLoweringError> lower_fence_traversal_blocking_flags(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
