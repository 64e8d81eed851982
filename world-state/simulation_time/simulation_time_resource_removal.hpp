// Tearing down a world's simulation time: the clock, calendar, control and seed go together.
#pragma once

#include "engine/ecs/commands.hpp"

namespace kelvane_world_state::simulation_time {

// Queues the removal of ZooClock, ZooCalendar, SimulationControl and ZooSeed, in that order; a resource that does
// not exist is left alone.
void queue_remove_simulation_time_resources(engine::Commands& commands);

}  // namespace kelvane_world_state::simulation_time
