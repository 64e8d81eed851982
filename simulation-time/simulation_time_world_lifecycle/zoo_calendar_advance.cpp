#include "simulation-time/simulation_time_world_lifecycle/zoo_calendar_advance.hpp"

#include <limits>

#include "world-state/simulation_time/zoo_calendar_calculation.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

using kelvane_world_state::simulation_time::ZooCalendar;
using kelvane_world_state::simulation_time::ZooClock;
using kelvane_world_state::simulation_time::ZooDayAdvanced;
using kelvane_world_state::simulation_time::ZooYearAdvanced;

bool count_zoo_tick(ZooClock& clock, std::uint32_t ticks_per_day) {
    if (ticks_per_day == 0 || clock.tick_of_day >= ticks_per_day)
        return false;
    if (clock.elapsed_ticks == std::numeric_limits<std::uint64_t>::max())
        return false;
    if (clock.tick_of_day + 1 < ticks_per_day) {
        ++clock.elapsed_ticks;
        ++clock.tick_of_day;
        return false;
    }
    // The last tick of the day: it counts only when there is a next day to move to.
    if (clock.day == std::numeric_limits<std::uint32_t>::max())
        return false;
    ++clock.elapsed_ticks;
    clock.tick_of_day = 0;
    ++clock.day;
    return true;
}

void advance_zoo_calendar(ReadySimulationTiming definitions, engine::ResMut<ZooClock> clock,
                          engine::ResMut<ZooCalendar> calendar, engine::MessageWriter<ZooDayAdvanced> days,
                          engine::MessageWriter<ZooYearAdvanced> years) {
    const SimulationTimingDefinition* timing = definitions.timing();
    if (!timing)
        return;
    const std::uint32_t previous_day = clock->day;
    // Readers watching the clock see every fixed step that reaches here, whether or not a tick counts.
    ZooClock& counted = clock.write();
    if (!count_zoo_tick(counted, timing->ticks_per_zoo_day))
        return;

    const std::uint16_t previous_year = calendar->year;
    const ZooCalendar date =
        kelvane_world_state::simulation_time::zoo_calendar_date_for_day(timing->calendar, counted.day);
    calendar.write() = date;
    days.write(ZooDayAdvanced{previous_day, counted.day, date});
    if (date.year != previous_year)
        years.write(ZooYearAdvanced{previous_year, date.year, date});
}

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
