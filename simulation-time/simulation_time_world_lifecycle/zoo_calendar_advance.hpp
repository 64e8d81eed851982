// One tick of the zoo clock per fixed step: the day rolls over when its ticks are used up, the calendar follows the
// day, and a new day and a new year are announced.
#pragma once

#include <cstdint>

#include "engine/ecs/message.hpp"
#include "engine/ecs/system.hpp"
#include "simulation-time/simulation_time_world_lifecycle/ready_simulation_timing.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

// Counts one tick of a day of `ticks_per_day` ticks; true when the day changed. Nothing is counted when the day
// has no ticks, the tick of day is out of range or a counter is at its maximum.
bool count_zoo_tick(kelvane_world_state::simulation_time::ZooClock& clock, std::uint32_t ticks_per_day);

// Runs in the Clock step of each fixed update while the zoo runs. A calendar with a month of no days (new
// definitions while the zoo runs) stops the clock, reported once while it lasts.
void advance_zoo_calendar(ReadySimulationTiming definitions,
                          engine::ResMut<kelvane_world_state::simulation_time::ZooClock> clock,
                          engine::ResMut<kelvane_world_state::simulation_time::ZooCalendar> calendar,
                          engine::MessageWriter<kelvane_world_state::simulation_time::ZooDayAdvanced> days,
                          engine::MessageWriter<kelvane_world_state::simulation_time::ZooYearAdvanced> years,
                          engine::Local<bool> reported_unusable);

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
