#include "simulation-time/simulation_control_application/pause_requests_from_actions.hpp"

namespace kelvane_simulation_time::simulation_control_application {

using kelvane_interface_state::input::ActionRequest;
using kelvane_interface_state::input::GameAction;
using kelvane_world_state::simulation_time::SimulationPauseRequest;

void request_pause_toggle_from_action(engine::OptRes<kelvane_world_state::simulation_time::SimulationControl> control,
                                      engine::MessageReader<ActionRequest> actions,
                                      engine::MessageWriter<SimulationPauseRequest> pauses) {
    if (!control)
        return;
    for (const ActionRequest& action : actions.read())
        if (action.action == GameAction::Pause)
            pauses.write(SimulationPauseRequest::Toggle);
}

}  // namespace kelvane_simulation_time::simulation_control_application
