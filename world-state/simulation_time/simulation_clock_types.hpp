// The zoo clock and calendar of a loaded world, and the messages that announce a new day and a new year. The clock
// counts fixed steps ("ticks") and whole days; the calendar is the date of the clock's day under the world's
// calendar policy. Both exist only while a world's simulation time is set up.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane_world_state::simulation_time {

struct ZooClock {
    // Every tick since the starting zoo's epoch; stops at its maximum rather than wrapping.
    std::uint64_t elapsed_ticks = 0;
    // The absolute day number; day 0 is the calendar policy's epoch date.
    std::uint32_t day = 0;
    // The tick within the current day, below the world's ticks per day.
    std::uint32_t tick_of_day = 0;

    friend bool operator==(const ZooClock&, const ZooClock&) = default;
};

struct ZooCalendar {
    std::uint16_t year = 1;
    std::uint8_t month = 1;  // 1 to 12
    std::uint8_t day = 1;    // day of the month, from 1

    friend bool operator==(const ZooCalendar&, const ZooCalendar&) = default;
};

// "ZooCalendar { year: 2001, month: 3, day: 1 }", as log fields show a date.
std::string zoo_calendar_text(const ZooCalendar& date);

struct ZooDayAdvanced {
    std::uint32_t previous_day = 0;
    std::uint32_t day = 0;
    ZooCalendar calendar;

    friend bool operator==(const ZooDayAdvanced&, const ZooDayAdvanced&) = default;
};

struct ZooYearAdvanced {
    std::uint16_t previous_year = 0;
    std::uint16_t year = 0;
    ZooCalendar calendar;

    friend bool operator==(const ZooYearAdvanced&, const ZooYearAdvanced&) = default;
};

}  // namespace kelvane_world_state::simulation_time
