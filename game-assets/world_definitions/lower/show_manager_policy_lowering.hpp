// The classic show manager: the tokens and timings of show presentation, the show schedule, the score and show size
// tables, and the songs that can accompany a show. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Fills the show presentation, scheduling and scoring slots and appends the show's audio cues. On failure the slots
// stored so far stay in the fragment, which the caller discards.
tl::expected<void, WorldDefinitionLoweringError> lower_show_manager_policy(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
