// Immersive mode policies: the input actions a mode allows, whether it pauses the simulation or hides the HUD, its
// cursor, tool prefab and camera. Mode tool definitions say everything in their properties; the classic photo and
// first-person staff mode documents are mostly fixed and borrow the first-person mode's camera. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one policy, or returns the first error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_immersive_mode_policy(const SourceDefinition& definition,
                                                                             LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
