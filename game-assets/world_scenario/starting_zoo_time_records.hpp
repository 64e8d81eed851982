// The part of a scenario document that starts a zoo's clock: one time record per start, holding where the starting
// zoo's clock stands, the calendar date it was saved with and, optionally, its random seed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvane_game_assets::world_scenario {

struct StartingZooCalendarDate {
    std::uint16_t year = 1;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    friend bool operator==(const StartingZooCalendarDate&, const StartingZooCalendarDate&) = default;
};

struct StartingZooTimeRecord {
    // The start this record belongs to, compared with the selected world's start id.
    std::array<std::uint8_t, 16> start{};
    std::uint64_t elapsed_ticks = 0;
    std::uint32_t absolute_day = 0;
    StartingZooCalendarDate imported_calendar;
    std::optional<std::uint64_t> seed;

    friend bool operator==(const StartingZooTimeRecord&, const StartingZooTimeRecord&) = default;
};

}  // namespace kelvane_game_assets::world_scenario
