#include "world-state/simulation_time/zoo_calendar_calculation.hpp"

#include <algorithm>

namespace kelvane_world_state::simulation_time {

namespace {

constexpr std::uint64_t kLastYear = 65'535;

// Only February gains the leap day; a February of 255 days cannot grow within one byte, so the year keeps its
// length too rather than gaining a day that no month holds.
bool has_leap_days(const NativeCalendarPolicy& policy) {
    return policy.leap_policy == CalendarLeapPolicy::Gregorian && policy.month_lengths[1] < 255;
}

bool is_leap(const NativeCalendarPolicy& policy, std::uint64_t year) {
    return has_leap_days(policy) && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::uint64_t month_length(const NativeCalendarPolicy& policy, std::uint32_t month, std::uint64_t year) {
    const std::uint64_t length = policy.month_lengths[month - 1];
    return month == 2 && is_leap(policy, year) ? length + 1 : length;
}

std::uint64_t base_year_length(const NativeCalendarPolicy& policy) {
    std::uint64_t sum = 0;
    for (std::uint8_t length : policy.month_lengths)
        sum += length;
    return sum;
}

std::uint64_t days_before_year(const NativeCalendarPolicy& policy, std::uint64_t base, std::uint64_t year) {
    const std::uint64_t p = year == 0 ? 0 : year - 1;
    const std::uint64_t leap_days = has_leap_days(policy) ? p / 4 - p / 100 + p / 400 : 0;
    return p * base + leap_days;
}

// Months 1 to month - 1 of `year`; a month past December counts the whole year.
std::uint64_t days_before_month(const NativeCalendarPolicy& policy, std::uint32_t month, std::uint64_t year) {
    std::uint64_t sum = 0;
    for (std::uint32_t m = 1; m < std::min<std::uint32_t>(month, 13); ++m)
        sum += month_length(policy, m, year);
    return sum;
}

}  // namespace

ZooCalendar zoo_calendar_date_for_day(const NativeCalendarPolicy& policy, std::uint32_t day) {
    const std::uint64_t base = base_year_length(policy);
    const std::uint64_t epoch_year = policy.epoch_year;
    std::uint64_t n = days_before_year(policy, base, epoch_year) +
                      days_before_month(policy, policy.epoch_month, epoch_year) + policy.epoch_day + day;
    n = n == 0 ? 0 : n - 1;

    std::uint64_t low = 1;
    std::uint64_t high = kLastYear;
    while (low < high) {
        const std::uint64_t mid = low + (high - low + 1) / 2;
        if (days_before_year(policy, base, mid) <= n)
            low = mid;
        else
            high = mid - 1;
    }
    const std::uint64_t year = low;

    const std::uint64_t year_length = base + (is_leap(policy, year) ? 1 : 0);
    std::uint64_t remainder =
        std::min(n - days_before_year(policy, base, year), year_length == 0 ? 0 : year_length - 1);
    std::uint32_t month = 1;
    for (; month < 12; ++month) {
        const std::uint64_t length = month_length(policy, month, year);
        if (remainder < length)
            break;
        remainder -= length;
    }
    return ZooCalendar{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                       static_cast<std::uint8_t>(std::min<std::uint64_t>(remainder + 1, 255))};
}

}  // namespace kelvane_world_state::simulation_time
