#include "simulation-time/simulation_time_plugin.hpp"

namespace kelvane_simulation_time {

void SimulationTimePlugin::build(engine::App&) {}

}  // namespace kelvane_simulation_time
