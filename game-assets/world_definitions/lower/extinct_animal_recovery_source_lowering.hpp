// A cloning centre's mini-game: its difficulty levels with gesture pools and trace speeds, the three outcome score
// thresholds and the animals a failed cloning may produce. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one cloning centre from the definition's "FACloningCenterComponent"; nothing without one.
tl::expected<void, WorldDefinitionLoweringError> lower_cloning_center_component(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
