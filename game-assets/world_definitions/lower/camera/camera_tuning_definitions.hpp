// How each camera the player looks through is tuned: projection, clipping, pitch, yaw and zoom limits, start pose,
// pan, turn and zoom speeds, ground fitting and the overhead camera's zoom-speed curve. A camera comes as a classic
// overhead or first-person camera entity (type "tqphysobj"), or as an authored tuning document of named fields.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends exactly one record to the fragment's cameras, or nothing and the first error.
tl::expected<void, WorldDefinitionLoweringError> lower_camera_tuning_definition(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
