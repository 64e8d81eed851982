// The one place where speed and pause requests change SimulationControl: the chosen speed becomes the relative
// speed of the engine's virtual clock, and every change of pause or speed is announced. Pausing does not stop the
// engine's clocks; it gates the fixed-step simulation through `simulation_is_running`.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/app/time.hpp"
#include "engine/ecs/system.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_world_lifecycle/ready_simulation_timing.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_simulation_time::simulation_control_application {

inline constexpr std::string_view kLogTarget = "kelvane_simulation_time::simulation_control_application";

// numerator / denominator times the override, in 32-bit floating point; none when the denominator is zero, the
// product is not finite or a frame's `largest_step` at that speed leaves the clock's range: speeds the engine's
// clock cannot run at.
std::optional<float> simulation_speed(const kelvane_game_assets::world_definitions::SpeedMultiplier& speed,
                                      float override_multiplier, engine::Duration largest_step);

void apply_simulation_control_requests(
    simulation_time_world_lifecycle::ReadySimulationTiming definitions,
    engine::ResMut<kelvane_world_state::simulation_time::SimulationControl> control,
    engine::MessageReader<kelvane_world_state::simulation_time::SetSimulationSpeed> speed_requests,
    engine::MessageReader<kelvane_world_state::simulation_time::SimulationPauseRequest> pause_requests,
    engine::OptRes<simulation_speed_override::SimulationSpeedOverride> speed_override,
    engine::ResMut<engine::Time<engine::Virtual>> virt,
    engine::MessageWriter<kelvane_world_state::simulation_time::SimulationControlChanged> changes,
    engine::Local<std::optional<std::uint8_t>> reported_unusable_index);

}  // namespace kelvane_simulation_time::simulation_control_application
