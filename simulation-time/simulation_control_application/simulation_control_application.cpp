#include "simulation-time/simulation_control_application/simulation_control_application.hpp"

#include <cmath>

#include "engine/log/log.hpp"

namespace kelvane_simulation_time::simulation_control_application {

using kelvane_world_state::simulation_time::SetSimulationSpeed;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::SimulationControlChanged;
using kelvane_world_state::simulation_time::SimulationPauseRequest;

std::optional<float> simulation_speed(const kelvane_game_assets::world_definitions::SpeedMultiplier& speed,
                                      float override_multiplier, engine::Duration largest_step) {
    if (speed.denominator == 0)
        return std::nullopt;
    const float value =
        static_cast<float>(speed.numerator) / static_cast<float>(speed.denominator) * override_multiplier;
    if (!std::isfinite(value) || value < 0.0f ||
        !simulation_time_world_lifecycle::speed_fits_virtual_clock(value, largest_step))
        return std::nullopt;
    return value;
}

void apply_simulation_control_requests(
    simulation_time_world_lifecycle::ReadySimulationTiming definitions, engine::ResMut<SimulationControl> control,
    engine::MessageReader<SetSimulationSpeed> speed_requests,
    engine::MessageReader<SimulationPauseRequest> pause_requests,
    engine::OptRes<simulation_speed_override::SimulationSpeedOverride> speed_override,
    engine::ResMut<engine::Time<engine::Virtual>> virt, engine::MessageWriter<SimulationControlChanged> changes,
    engine::Local<std::optional<std::uint8_t>> reported_unusable_index) {
    const auto* timing = definitions.timing();
    if (!timing)
        return;
    // A speed table that no longer reaches the chosen speed (new definitions, a restored zoo) still takes pause
    // requests and a speed within it, so the player is never locked out of both.
    const auto& speeds = timing->speed_multipliers;

    const SimulationControl before = *control;
    for (const SetSimulationSpeed& request : speed_requests.read()) {
        SimulationControl& value = control.write();
        if (request.speed_index < speeds.size())
            value.speed_index = request.speed_index;
    }
    for (SimulationPauseRequest request : pause_requests.read()) {
        SimulationControl& value = control.write();
        // While a temporary pause holds the simulation, requests change the player's kept choice instead.
        bool& target = value.player_paused_while_held ? *value.player_paused_while_held : value.paused;
        switch (request) {
            case SimulationPauseRequest::Resume:
                target = false;
                break;
            case SimulationPauseRequest::Pause:
                target = true;
                break;
            case SimulationPauseRequest::Toggle:
                target = !target;
                break;
        }
    }

    const float override_multiplier = speed_override ? speed_override->multiplier : 1.0f;
    if (control->speed_index >= speeds.size()) {
        // The clock keeps its speed until a speed of the table is chosen.
    } else if (const auto& chosen = speeds[control->speed_index];
               const std::optional<float> speed = simulation_speed(chosen, override_multiplier, virt->max_delta())) {
        reported_unusable_index->reset();
        const float current = static_cast<float>(virt->relative_speed());
        if (*speed != current || virt->is_paused()) {
            engine::Time<engine::Virtual>& clock = virt.write();
            clock.set_relative_speed(*speed);
            clock.unpause();
        }
    } else if (*reported_unusable_index != control->speed_index) {
        // The engine's clock would refuse the speed: keep the previous one, and say so once for this choice.
        *reported_unusable_index = control->speed_index;
        engine::log::error(kLogTarget, "simulation speed is not usable; keeping the previous speed",
                           {{"speed_index", control->speed_index},
                            {"numerator", chosen.numerator},
                            {"denominator", chosen.denominator},
                            {"multiplier", override_multiplier}});
    }

    if (control->speed_index != before.speed_index || control->paused != before.paused)
        changes.write(SimulationControlChanged{control->paused, control->speed_index});
}

}  // namespace kelvane_simulation_time::simulation_control_application
