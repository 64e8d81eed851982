#include "world-state/simulation_time/simulation_time_resource_removal.hpp"

#include "world-state/simulation_time/deterministic_random_stream.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_world_state::simulation_time {

void queue_remove_simulation_time_resources(engine::Commands& commands) {
    commands.remove_resource<ZooClock>();
    commands.remove_resource<ZooCalendar>();
    commands.remove_resource<SimulationControl>();
    commands.remove_resource<ZooSeed>();
}

}  // namespace kelvane_world_state::simulation_time
