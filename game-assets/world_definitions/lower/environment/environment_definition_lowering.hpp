// The look of a world over the day: one environment definition lowered into the entry of its key (sky layers and
// skirt models, fog reference or inline fog programme, environment maps, light, fog and sky keyframes, weather
// definitions and transitions, ambient spawns, initial weather and wind). Weather definitions and ambient spawns
// written inside it also become records of their own lists. An environment document without a key of its own is
// keyed like its lights and fog documents, by the light-rig key of its path.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The fragment's environment entry is touched only when everything was read, so a failing environment leaves no
// entry behind.
tl::expected<void, WorldDefinitionLoweringError> lower_environment_definition(const SourceDefinition& definition,
                                                                              LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
