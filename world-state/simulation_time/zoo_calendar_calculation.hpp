// The zoo's calendar arithmetic: the date of an absolute day number under a world's calendar policy (twelve
// authored month lengths, an epoch date and an optional Gregorian leap rule). The clock stores only day numbers;
// dates are derived from them whenever they are needed.
#pragma once

#include <array>
#include <cstdint>

#include "world-state/simulation_time/simulation_clock_types.hpp"

namespace kelvane_world_state::simulation_time {

struct NativeCalendarPolicy {
    std::array<std::uint8_t, 12> month_lengths{};  // January first
    std::uint16_t epoch_year = 1;
    std::uint8_t epoch_month = 1;
    std::uint8_t epoch_day = 1;
    bool gregorian_leap_years = false;

    friend bool operator==(const NativeCalendarPolicy&, const NativeCalendarPolicy&) = default;
};

// The date of day `day`, day 0 being the epoch date. Total for every policy: an epoch outside the calendar is
// clamped into it, and a year without days gives the last day of December.
ZooCalendar zoo_calendar_date_for_day(const NativeCalendarPolicy& policy, std::uint32_t day);

}  // namespace kelvane_world_state::simulation_time
