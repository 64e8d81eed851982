#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_world_state::simulation_time {

bool simulation_is_running(engine::OptRes<SimulationControl> control) {
    return control && !control->paused;
}

}  // namespace kelvane_world_state::simulation_time
