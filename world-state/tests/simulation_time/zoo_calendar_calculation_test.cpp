#include <gtest/gtest.h>

#include "world-state/simulation_time/zoo_calendar_calculation.hpp"

namespace {

using kelvane_world_state::simulation_time::CalendarLeapPolicy;
using kelvane_world_state::simulation_time::NativeCalendarPolicy;
using kelvane_world_state::simulation_time::zoo_calendar_date_for_day;
using kelvane_world_state::simulation_time::zoo_calendar_text;
using kelvane_world_state::simulation_time::ZooCalendar;

constexpr std::array<std::uint8_t, 12> kClassicMonths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

NativeCalendarPolicy gregorian(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
    return NativeCalendarPolicy{kClassicMonths, year, month, day, CalendarLeapPolicy::Gregorian};
}

NativeCalendarPolicy thirty_day_months(std::uint16_t year) {
    NativeCalendarPolicy policy;
    policy.leap_policy = CalendarLeapPolicy::None;
    policy.month_lengths.fill(30);
    policy.epoch_year = year;
    return policy;
}

TEST(ZooCalendarDateForDay, MapsDayNumbersToDates) {
    NativeCalendarPolicy february_255 = gregorian(2000, 1, 1);
    february_255.month_lengths[1] = 255;
    NativeCalendarPolicy empty_march = gregorian(2001, 1, 1);
    empty_march.month_lengths[2] = 0;
    struct Case {
        const char* name;
        NativeCalendarPolicy policy;
        std::uint32_t day;
        ZooCalendar expected;
    };
    const Case cases[] = {
        {"day 0 is the epoch, mid-month", gregorian(2001, 3, 17), 0, {2001, 3, 17}},
        {"last day of a 30-day-month year", thirty_day_months(5), 359, {5, 12, 30}},
        {"first day of the next year", thirty_day_months(5), 360, {6, 1, 1}},
        {"leap day of a year divisible by 400", gregorian(2000, 2, 28), 1, {2000, 2, 29}},
        {"day after the leap day", gregorian(2000, 2, 28), 2, {2000, 3, 1}},
        {"no leap day in a year divisible by 100 only", gregorian(1900, 2, 28), 1, {1900, 3, 1}},
        {"leap year 2004", gregorian(2004, 2, 28), 1, {2004, 2, 29}},
        {"no leap day without the Gregorian rule",
         NativeCalendarPolicy{kClassicMonths, 2000, 2, 28, CalendarLeapPolicy::None},
         1,
         {2000, 3, 1}},
        {"only February grows in a leap year", gregorian(2000, 1, 31), 60, {2000, 3, 31}},
        {"a 255-day February stays 255 in a leap year", february_255, 31 + 254, {2000, 2, 255}},
        {"a leap year whose February cannot grow has no extra day", february_255, 31 + 255, {2000, 3, 1}},
        {"... so its last day is December 31", february_255, 31 + 255 + 306 - 1, {2000, 12, 31}},
        {"... and the next day starts the next year", february_255, 31 + 255 + 306, {2001, 1, 1}},
        {"leap years after it add no day either", february_255, (31 + 255 + 306) * 5, {2005, 1, 1}},
        {"a month of length 0 is passed over", empty_march, 31 + 28, {2001, 4, 1}},
        {"whole years from the epoch", gregorian(2001, 1, 1), 365 * 3 + 366, {2005, 1, 1}},
        {"past year 65535 stays on its last day", thirty_day_months(65'535), 4'000'000'000u, {65'535, 12, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoo_calendar_date_for_day(c.policy, c.day), c.expected)
            << c.name << ": got " << zoo_calendar_text(zoo_calendar_date_for_day(c.policy, c.day));
}

TEST(ZooCalendarDateForDay, PoliciesOutsideTheCalendarGiveADateWithoutFailing) {
    NativeCalendarPolicy no_days;
    no_days.month_lengths.fill(0);
    no_days.leap_policy = CalendarLeapPolicy::None;
    EXPECT_EQ(zoo_calendar_date_for_day(no_days, 0), (ZooCalendar{65'535, 12, 1}));
    EXPECT_EQ(zoo_calendar_date_for_day(no_days, 4'000'000'000u), (ZooCalendar{65'535, 12, 1}));

    NativeCalendarPolicy odd_epoch = thirty_day_months(0);
    odd_epoch.epoch_month = 13;
    odd_epoch.epoch_day = 0;
    EXPECT_EQ(zoo_calendar_date_for_day(odd_epoch, 0), (ZooCalendar{1, 12, 30}));
}

TEST(ZooCalendarText, NamesTheTypeAndEachField) {
    EXPECT_EQ(zoo_calendar_text(ZooCalendar{2001, 3, 9}), "ZooCalendar { year: 2001, month: 3, day: 9 }");
}

}  // namespace
