// The zoo's calendar arithmetic: the date of an absolute day number under a world's calendar policy (twelve
// authored month lengths, an epoch date and an optional Gregorian leap rule, which adds no day while February is
// already 255 days long). The clock stores only day numbers; dates are derived from them whenever they are needed.
#pragma once

#include <cstdint>

#include "game-assets/world_definitions/world_definition_record_types.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"

namespace kelvane_world_state::simulation_time {

using kelvane_game_assets::world_definitions::CalendarLeapPolicy;
using kelvane_game_assets::world_definitions::NativeCalendarPolicy;

// The date of day `day`, day 0 being the epoch date. Pure and total: a policy outside the calendar's bounds (an
// epoch month past December, a year without days) still gives a date, with no failure and no endless search.
ZooCalendar zoo_calendar_date_for_day(const NativeCalendarPolicy& policy, std::uint32_t day);

}  // namespace kelvane_world_state::simulation_time
