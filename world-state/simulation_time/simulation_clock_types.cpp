#include "world-state/simulation_time/simulation_clock_types.hpp"

#include <fmt/format.h>

namespace kelvane_world_state::simulation_time {

std::string zoo_calendar_text(const ZooCalendar& date) {
    return fmt::format("ZooCalendar {{ year: {}, month: {}, day: {} }}", date.year, date.month, date.day);
}

}  // namespace kelvane_world_state::simulation_time
