// The tank manager (water surface and floor offsets, the depths a tank needs for animals and for shows) and the
// tank tools of the terrain deformation UI (floor, wall and fill speeds with their dynamic adjustments). Pure.
#pragma once

#include <cstdint>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Sets the tank surface and depth policies; the minimum depths may not be negative once in centimetres.
tl::expected<void, WorldDefinitionLoweringError> lower_tank_manager_policy(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment);

// All nine properties are read before any is converted.
tl::expected<TankEditPolicy, WorldDefinitionLoweringError> lower_tank_edit_policy(const SourceDefinition& definition);

// Metres per second times 1000, which must lie in 1..=4294967295 before rounding half away from zero.
tl::expected<std::uint32_t, WorldDefinitionLoweringError> tank_speed_to_millimetres_per_second(double metres);

// A finite positive multiplier as Q16, which must round to 1..=4294967295.
tl::expected<std::uint32_t, WorldDefinitionLoweringError> tank_speed_multiplier_to_q16(double multiplier);

}  // namespace kelvane_game_assets::world_definitions::lower
