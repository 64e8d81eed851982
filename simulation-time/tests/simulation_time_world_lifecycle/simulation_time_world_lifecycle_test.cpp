// Starting a world's simulation time from its definitions and starting zoo, and removing it again.
#include <gtest/gtest.h>

#include "engine/app/time.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/simulation_time_world_lifecycle/world_time_start_values.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "testing/logging/log_capture.hpp"
#include "world-state/simulation_time/deterministic_random_stream.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride;
using kelvane_simulation_time::simulation_time_world_lifecycle::zoo_seed_from_identity;
using kelvane_testing::logging::LogCapture;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::ZooCalendar;
using kelvane_world_state::simulation_time::ZooClock;
using kelvane_world_state::simulation_time::ZooSeed;

constexpr std::string_view kWaiting = "world time initialization is waiting for the authoritative definitions asset";
constexpr std::string_view kNoRecord = "selected world has no starting-zoo time record";
constexpr std::string_view kMismatch = "starting-zoo calendar does not match the native calendar policy";
constexpr std::string_view kUnusable = "world simulation timing is unusable; the zoo clock cannot start";
constexpr std::string_view kLateStart =
    "zoo entered the game before its simulation time was initialized; the clock starts once the world definitions "
    "are ready";

const Id kStart = id_of(7);

// Day 0 of the test calendar is 2001-01-01; day 40 is 2001-02-10.
StartingZooTimeRecord record(std::uint64_t elapsed, std::uint32_t day, ZooCalendar date,
                             std::optional<std::uint64_t> seed = std::nullopt) {
    return StartingZooTimeRecord{kStart, elapsed, day, {date.year, date.month, date.day}, seed};
}

class WorldTimeStart : public ::testing::Test {
protected:
    WorldTimeStart() {
        w.world().insert_resource(SimulationSpeedOverride{1.0f});
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
    }
    bool initialized() { return w.world().get_resource<ZooClock>() != nullptr; }
    engine::Duration timestep() { return w.world().resource<engine::Time<engine::Fixed>>().timestep(); }

    SimulationTimeWorld w;
};

TEST_F(WorldTimeStart, InsertsTheFourResourcesFromTheStartRecordAndFollowsTheWorldRate) {
    struct Case {
        std::uint16_t rate;
        std::int64_t timestep_ns;
        std::int64_t largest_step_ns;
    };
    for (const Case c : {Case{30, 33'333'333, 66'666'667}, Case{10, 100'000'000, 200'000'000}}) {
        SimulationTimeWorld world;
        world.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        world.set_timing(timing(c.rate, 240));
        world.add_scenario({record(1000, 40, {2001, 2, 10})});
        world.select_world(kStart);
        world.enter(GamePhase::Loading);

        EXPECT_EQ(world.world().resource<engine::Time<engine::Fixed>>().timestep().count(), c.timestep_ns);
        EXPECT_EQ(world.world().resource<engine::Time<engine::Virtual>>().max_delta().count(), c.largest_step_ns);
        // The tick of day comes from the elapsed ticks, the day from the record.
        EXPECT_EQ(world.world().resource<ZooClock>(), (ZooClock{1000, 40, 40}));
        EXPECT_EQ(world.world().resource<ZooCalendar>(), (ZooCalendar{2001, 2, 10}));
        EXPECT_EQ(world.world().resource<SimulationControl>(), (SimulationControl{false, std::nullopt, 0}));
        EXPECT_EQ(world.world().resource<ZooSeed>().value, zoo_seed_from_identity(id_of(100), id_of(200)));
    }
}

TEST_F(WorldTimeStart, AnExplicitSeedIsUsedEvenWhenZero) {
    w.set_timing(timing(30, 240));
    w.add_scenario({record(0, 0, {2001, 1, 1}, 0)});
    w.select_world(kStart);
    w.enter(GamePhase::Loading);
    ASSERT_TRUE(initialized());
    EXPECT_EQ(w.world().resource<ZooSeed>().value, 0u);
}

TEST_F(WorldTimeStart, WaitsForDefinitionsAndWarnsEveryFrameOnlyWhenAWorldIsSelected) {
    w.add_scenario({record(0, 0, {2001, 1, 1})});
    LogCapture log;
    w.enter(GamePhase::Loading);
    w.update(2);
    EXPECT_EQ(log.count(kWaiting), 0u) << "nothing is logged without a selected world";

    w.select_world(kStart);
    w.update(3);
    EXPECT_EQ(log.count(kWaiting, "loaded", "0"), 3u);
    EXPECT_FALSE(initialized());

    w.set_timing(timing(30, 240));
    w.update();
    EXPECT_TRUE(initialized());
}

TEST_F(WorldTimeStart, AStartWithoutARecordOrWithAMismatchedDateWarnsAndRetries) {
    w.set_timing(timing(30, 240));
    w.select_world(kStart);
    LogCapture log;
    w.enter(GamePhase::Loading);
    w.update();
    EXPECT_EQ(log.count(kNoRecord, "loaded", "0"), 2u);
    EXPECT_EQ(log.count(kNoRecord, "start", "0708090a0b0c0d0e0f10111213141516"), 2u);
    EXPECT_FALSE(initialized());

    // Day 40 is February 10 under the policy; the record claims February 11.
    w.add_scenario({record(0, 40, {2001, 2, 11})});
    log.clear();
    w.update();
    EXPECT_FALSE(initialized());
    const auto events = log.events();
    auto mismatch = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.message == kMismatch; });
    ASSERT_NE(mismatch, events.end());
    EXPECT_EQ(*mismatch->field("calculated_calendar"), "ZooCalendar { year: 2001, month: 2, day: 10 }");
    EXPECT_EQ(*mismatch->field("imported_calendar"), "ZooCalendar { year: 2001, month: 2, day: 11 }");
    EXPECT_EQ(*mismatch->field("absolute_day"), "40");
}

TEST_F(WorldTimeStart, ATimingThatWouldDivideByZeroOrOverflowIsRejectedWithAnError) {
    auto with = [](auto change) {
        SimulationTimingDefinition t = timing(30, 240);
        change(t);
        return t;
    };
    struct Case {
        SimulationTimingDefinition timing;
        float speed_override;
        std::string_view reason;
    };
    const Case cases[] = {
        {with([](auto& t) { t.fixed_rate_hz = 0; }), 1.0f, "simulation rate is zero"},
        {with([](auto& t) { t.ticks_per_zoo_day = 0; }), 1.0f, "ticks per zoo day is zero"},
        {with([](auto& t) { t.calendar.month_lengths[5] = 0; }), 1.0f, "a calendar month has zero days"},
        {with([](auto& t) { t.speed_multipliers.clear(); }), 1.0f, "simulation timing contains no speed multipliers"},
        {with([](auto& t) { t.speed_multipliers[1].denominator = 0; }), 1.0f,
         "a speed multiplier has a zero denominator"},
        {timing(30, 240), 3e38f, "a speed multiplier overflows under the speed override"},
        // Finite speeds whose largest frame step (2/30 s) leaves the engine clock's nanosecond range.
        {timing(30, 240), 1e12f, "a speed multiplier overflows under the speed override"},
        {with([](auto& t) {
             t.speed_multipliers.push_back({65'535, 1});
         }),
         3e9f, "a speed multiplier overflows under the speed override"},
    };
    for (const Case& c : cases) {
        SimulationTimeWorld world;
        world.world().insert_resource(SimulationSpeedOverride{c.speed_override});
        world.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        world.set_timing(c.timing);
        world.add_scenario({record(0, 0, {2001, 1, 1})});
        world.select_world(kStart);
        const engine::Duration before = world.world().resource<engine::Time<engine::Fixed>>().timestep();
        LogCapture log;
        world.enter(GamePhase::Loading);
        world.update(2);
        EXPECT_EQ(log.count(kUnusable, "reason", c.reason), 1u) << "reported once: " << c.reason;
        EXPECT_EQ(world.world().get_resource<ZooClock>(), nullptr) << c.reason;
        EXPECT_EQ(world.world().get_resource<SimulationControl>(), nullptr) << c.reason;
        EXPECT_EQ(world.world().resource<engine::Time<engine::Fixed>>().timestep(), before) << c.reason;
    }
}

TEST_F(WorldTimeStart, AZooThatReachesTheGameWithoutItsClockIsReportedOnceAndStartsWhenDefinitionsArrive) {
    w.add_scenario({record(0, 0, {2001, 1, 1})});
    w.select_world(kStart);
    LogCapture log;
    w.enter(GamePhase::Loading);
    w.enter(GamePhase::InGame);
    w.update(3);
    EXPECT_EQ(log.count(kLateStart), 1u);
    EXPECT_EQ(log.count_at(engine::log::Level::Error), 1u);
    EXPECT_FALSE(initialized());

    w.set_timing(timing(60, 240));
    w.update();
    EXPECT_TRUE(initialized());
    EXPECT_EQ(timestep().count(), 16'666'667);
    w.update(3);
    EXPECT_EQ(w.world().resource<ZooClock>().elapsed_ticks, 3u) << "the zoo runs once its clock exists";
    EXPECT_EQ(log.count(kLateStart), 1u);
}

TEST_F(WorldTimeStart, LeavingTheGameRemovesTheClockAndTheNextLoadStartsAnew) {
    w.set_timing(timing(30, 240));
    w.add_scenario({record(0, 0, {2001, 1, 1})});
    const engine::Entity root = w.select_world(kStart);
    w.enter(GamePhase::Loading);
    w.enter(GamePhase::InGame);
    ASSERT_TRUE(initialized());

    w.enter(GamePhase::MainMenu);
    EXPECT_EQ(w.world().get_resource<ZooClock>(), nullptr);
    EXPECT_EQ(w.world().get_resource<ZooCalendar>(), nullptr);
    EXPECT_EQ(w.world().get_resource<SimulationControl>(), nullptr);
    EXPECT_EQ(w.world().get_resource<ZooSeed>(), nullptr);
    EXPECT_EQ(timestep().count(), 33'333'333) << "the engine's step stays as the world left it";

    w.world().despawn(root);
    w.add_scenario({StartingZooTimeRecord{id_of(9), 500, 2, {2001, 1, 3}, 42}});
    w.select_world(id_of(9));
    w.enter(GamePhase::Loading);
    ASSERT_TRUE(initialized());
    EXPECT_EQ(w.world().resource<ZooClock>().elapsed_ticks, 500u);
    EXPECT_EQ(w.world().resource<ZooSeed>().value, 42u);
}

}  // namespace
