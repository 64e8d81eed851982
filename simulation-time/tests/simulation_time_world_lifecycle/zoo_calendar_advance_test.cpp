// One tick per fixed step: day roll-over, the calendar that follows the day, and the day and year messages.
#include <gtest/gtest.h>

#include <limits>

#include "engine/app/time.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/simulation_time_world_lifecycle/zoo_calendar_advance.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "testing/logging/log_capture.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using kelvane_simulation_time::simulation_time_world_lifecycle::count_zoo_tick;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::SimulationPauseRequest;
using kelvane_world_state::simulation_time::ZooCalendar;
using kelvane_world_state::simulation_time::ZooClock;
using kelvane_world_state::simulation_time::ZooDayAdvanced;
using kelvane_world_state::simulation_time::ZooYearAdvanced;

constexpr std::uint64_t kMaxTicks = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint32_t kMaxDay = std::numeric_limits<std::uint32_t>::max();

TEST(CountZooTick, CountsOneTickAndRollsTheDay) {
    struct Case {
        const char* name;
        ZooClock before;
        std::uint32_t ticks_per_day;
        ZooClock after;
        bool day_changed;
    };
    const Case cases[] = {
        {"within the day", {10, 3, 2}, 4, {11, 3, 3}, false},
        {"last tick of the day", {11, 3, 3}, 4, {12, 4, 0}, true},
        {"a day of one tick", {5, 5, 0}, 1, {6, 6, 0}, true},
        {"no ticks per day", {5, 5, 0}, 0, {5, 5, 0}, false},
        {"tick of day beyond a shortened day freezes", {9, 2, 6}, 4, {9, 2, 6}, false},
        {"elapsed ticks at their maximum", {kMaxTicks, 2, 1}, 4, {kMaxTicks, 2, 1}, false},
        {"last day: ticks within it still count", {7, kMaxDay, 1}, 4, {8, kMaxDay, 2}, false},
        {"last day: its last tick is taken back", {7, kMaxDay, 3}, 4, {7, kMaxDay, 3}, false},
    };
    for (const Case& c : cases) {
        ZooClock clock = c.before;
        EXPECT_EQ(count_zoo_tick(clock, c.ticks_per_day), c.day_changed) << c.name;
        EXPECT_EQ(clock, c.after) << c.name;
    }
}

// A running zoo at 60 steps per second: one fixed step per headless update.
class CalendarAdvance : public ::testing::Test {
protected:
    void start(SimulationTimingDefinition t, StartingZooTimeRecord record) {
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        collect_messages<ZooDayAdvanced>(w.app());
        collect_messages<ZooYearAdvanced>(w.app());
        w.set_timing(t);
        w.add_scenario({record});
        w.select_world(record.start);
        w.enter(GamePhase::Loading);
        ASSERT_NE(w.world().get_resource<ZooClock>(), nullptr);
        w.enter(GamePhase::InGame);
    }
    ZooClock& clock() { return w.world().resource<ZooClock>(); }

    SimulationTimeWorld w;
};

TEST_F(CalendarAdvance, TheDayRollsAfterItsTicksAndIsAnnounced) {
    // Four ticks a day, two of them already gone: the second step starts day 1.
    start(timing(60, 4), StartingZooTimeRecord{id_of(1), 2, 0, {2001, 1, 1}, std::nullopt});
    EXPECT_EQ(clock(), (ZooClock{3, 0, 3})) << "the first fixed step of InGame counts";
    EXPECT_TRUE(collected<ZooDayAdvanced>(w.world()).empty());
    w.update();
    EXPECT_EQ(clock(), (ZooClock{4, 1, 0}));
    EXPECT_EQ(w.world().resource<ZooCalendar>(), (ZooCalendar{2001, 1, 2}));
    EXPECT_EQ(collected<ZooDayAdvanced>(w.world()), (std::vector<ZooDayAdvanced>{{0, 1, {2001, 1, 2}}}));
    EXPECT_TRUE(collected<ZooYearAdvanced>(w.world()).empty());
}

TEST_F(CalendarAdvance, OnlyANewDayChangesTheCalendar) {
    start(timing(60, 4), StartingZooTimeRecord{id_of(1), 0, 0, {2001, 1, 1}, std::nullopt});
    std::vector<bool> calendar_changed;
    w.app().add_systems(engine::FixedLast, [&calendar_changed](engine::Res<ZooCalendar> c) {
        calendar_changed.push_back(c.is_changed());
    });
    w.update(5);  // ticks 2 and 3 of day 0, the new day, ticks 1 and 2 of day 1
    // The watcher's own first run sees everything as changed.
    EXPECT_EQ(calendar_changed, (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(CalendarAdvance, TheLastDayOfAYearAnnouncesTheDayAndTheYear) {
    SimulationTimingDefinition t = timing(60, 1);
    t.calendar.epoch_month = 12;
    t.calendar.epoch_day = 31;
    start(t, StartingZooTimeRecord{id_of(1), 0, 0, {2001, 12, 31}, std::nullopt});
    EXPECT_EQ(collected<ZooDayAdvanced>(w.world()), (std::vector<ZooDayAdvanced>{{0, 1, {2002, 1, 1}}}));
    EXPECT_EQ(collected<ZooYearAdvanced>(w.world()), (std::vector<ZooYearAdvanced>{{2001, 2002, {2002, 1, 1}}}));
}

TEST_F(CalendarAdvance, AShorterDayInNewDefinitionsFreezesTheClock) {
    start(timing(60, 10), StartingZooTimeRecord{id_of(1), 6, 0, {2001, 1, 1}, std::nullopt});
    w.set_timing(timing(60, 4));
    const ZooClock frozen = clock();
    w.update(3);
    EXPECT_EQ(clock(), frozen);
    EXPECT_TRUE(collected<ZooDayAdvanced>(w.world()).empty());
}

TEST(CalendarAdvanceUnderNewDefinitions, ACalendarWithAMonthOfNoDaysFreezesTheClockWithAnError) {
    for (const bool all_months : {false, true}) {
        SimulationTimeWorld w;
        w.world().insert_resource(kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride{});
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        collect_messages<ZooDayAdvanced>(w.app());
        collect_messages<ZooYearAdvanced>(w.app());
        w.set_timing(timing(60, 1));
        w.add_scenario({StartingZooTimeRecord{id_of(1), 0, 0, {2001, 1, 1}, std::nullopt}});
        w.select_world(id_of(1));
        w.enter(GamePhase::Loading);
        w.enter(GamePhase::InGame);
        ASSERT_EQ(w.world().resource<ZooClock>().day, 1u);

        // The archives change while the zoo runs; the calendar the clock could not have started with arrives.
        SimulationTimingDefinition broken = timing(60, 1);
        if (all_months)
            broken.calendar.month_lengths.fill(0);
        else
            broken.calendar.month_lengths[0] = 0;
        w.set_timing(broken);
        kelvane_testing::logging::LogCapture log;
        w.update(3);
        EXPECT_EQ(w.world().resource<ZooClock>().day, 1u) << all_months;
        EXPECT_EQ(w.world().resource<ZooCalendar>(), (ZooCalendar{2001, 1, 2})) << all_months;
        EXPECT_EQ(collected<ZooDayAdvanced>(w.world()).size(), 1u) << all_months;
        EXPECT_TRUE(collected<ZooYearAdvanced>(w.world()).empty()) << all_months;
        EXPECT_EQ(log.count("world simulation timing is unusable; the zoo clock stands still", "reason",
                            "a calendar month has zero days"),
                  1u)
            << all_months;
    }
}

TEST_F(CalendarAdvance, NothingIsCountedOrMarkedWhilePausedOrWithoutAView) {
    start(timing(60, 10), StartingZooTimeRecord{id_of(1), 0, 0, {2001, 1, 1}, std::nullopt});
    std::vector<bool> clock_changed;
    w.app().add_systems(engine::Last,
                        [&clock_changed](engine::Res<ZooClock> c) { clock_changed.push_back(c.is_changed()); });
    send(w.world(), SimulationPauseRequest::Pause);
    w.update();  // the pause applies in this frame's update, after this frame's fixed step
    const ZooClock paused_at = clock();
    w.update(3);
    EXPECT_EQ(clock(), paused_at);
    EXPECT_TRUE(w.world().resource<SimulationControl>().paused);

    send(w.world(), SimulationPauseRequest::Resume);
    w.update();
    w.set_timing(std::nullopt);
    w.update(2);
    EXPECT_EQ(clock().elapsed_ticks, paused_at.elapsed_ticks);
    EXPECT_EQ(clock_changed, (std::vector<bool>{true, false, false, false, false, false, false}));
}

}  // namespace
