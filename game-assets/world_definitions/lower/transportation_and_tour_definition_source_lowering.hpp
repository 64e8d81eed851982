// The seats of a transport vehicle binder: each seat's view limits, the emotes its score bands trigger and its
// animation states. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one seat per "seat" child of the binder's first "FAAIVehicleData", in order; nothing without one.
tl::expected<void, WorldDefinitionLoweringError> lower_transport_vehicle_seats(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
