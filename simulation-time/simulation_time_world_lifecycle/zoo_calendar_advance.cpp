#include "simulation-time/simulation_time_world_lifecycle/zoo_calendar_advance.hpp"

#include <algorithm>
#include <limits>

#include "engine/log/log.hpp"
#include "simulation-time/simulation_time_world_lifecycle/simulation_time_world_lifecycle.hpp"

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
                          engine::MessageWriter<ZooYearAdvanced> years, engine::Local<bool> reported_unusable) {
    const SimulationTimingDefinition* timing = definitions.timing();
    if (!timing)
        return;
    const std::uint32_t previous_day = clock->day;
    // Readers watching the clock see every fixed step that reaches here, whether or not a tick counts.
    ZooClock& counted = clock.write();
    // Definitions that arrive while the zoo runs are not checked by the start: a calendar the clock could not have
    // started with does not drive it either (a year without days would jump the date to the calendar's end).
    const auto zero_month = std::find(timing->calendar.month_lengths.begin(), timing->calendar.month_lengths.end(), 0);
    if (zero_month != timing->calendar.month_lengths.end()) {
        if (!*reported_unusable) {
            *reported_unusable = true;
            engine::log::error(kLogTarget, "world simulation timing is unusable; the zoo clock stands still",
                               {{"reason", simulation_timing_error_text(SimulationTimingError::ZeroMonthLength)}});
        }
        return;
    }
    *reported_unusable = false;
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
