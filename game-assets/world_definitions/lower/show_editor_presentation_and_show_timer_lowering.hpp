// The show mixer manager (the show editor's icons, highlight colour, score pip sizes, layout adjustments and refresh
// interval) and the show timer manager (the refresh interval of the show presentation). Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Sets the show editor interval and presentation and appends the presentation icons.
tl::expected<void, WorldDefinitionLoweringError> lower_show_mixer_manager(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment);

// Sets the show presentation interval from the required "update" seconds.
tl::expected<void, WorldDefinitionLoweringError> lower_show_timer_manager(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
