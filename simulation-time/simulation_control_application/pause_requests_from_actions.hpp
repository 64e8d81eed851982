// The player's Pause game action as a pause request: each press toggles the pause once.
#pragma once

#include "engine/ecs/system.hpp"
#include "interface-state/input/input_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_simulation_time::simulation_control_application {

// Without a world clock the action requests stay unread, for readers that run later.
void request_pause_toggle_from_action(
    engine::OptRes<kelvane_world_state::simulation_time::SimulationControl> control,
    engine::MessageReader<kelvane_interface_state::input::ActionRequest> actions,
    engine::MessageWriter<kelvane_world_state::simulation_time::SimulationPauseRequest> pauses);

}  // namespace kelvane_simulation_time::simulation_control_application
