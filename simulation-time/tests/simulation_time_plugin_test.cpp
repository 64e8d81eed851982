// The plugin's wiring: the override resource, the systems' phases and conditions, and a loaded zoo whose clock runs
// at the world's rate through a month and a year boundary.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/time.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using kelvane_simulation_time::simulation_speed_override::kSpeedMultiplierVariable;
using kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::SimulationControlChanged;
using kelvane_world_state::simulation_time::SimulationPauseRequest;
using kelvane_world_state::simulation_time::ZooCalendar;
using kelvane_world_state::simulation_time::ZooClock;
using kelvane_world_state::simulation_time::ZooDayAdvanced;
using kelvane_world_state::simulation_time::ZooYearAdvanced;

TEST(SimulationTimePlugin, ReadsTheOverrideOnlyWhenNoneWasInserted) {
    ::setenv(kSpeedMultiplierVariable, "4", 1);
    {
        SimulationTimeWorld w;
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        EXPECT_EQ(w.world().resource<SimulationSpeedOverride>().multiplier, 4.0f);
    }
    {
        SimulationTimeWorld w;
        w.world().insert_resource(SimulationSpeedOverride{0.5f});
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        EXPECT_EQ(w.world().resource<SimulationSpeedOverride>().multiplier, 0.5f);
    }
    ::unsetenv(kSpeedMultiplierVariable);
}

class PluginWiring : public ::testing::Test {
protected:
    PluginWiring() {
        w.world().insert_resource(SimulationSpeedOverride{});
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        collect_messages<SimulationControlChanged>(w.app());
        collect_messages<ZooDayAdvanced>(w.app());
        collect_messages<ZooYearAdvanced>(w.app());
    }

    SimulationTimeWorld w;
};

TEST_F(PluginWiring, WithoutAWorldClockTheControlSystemsDoNotRun) {
    send(w.world(), SimulationPauseRequest::Pause);
    w.world().spawn(kelvane_world_state::simulation_time::AuthoredUiTemporarySimulationPause{true});
    w.enter(GamePhase::InGame);
    w.update(2);
    EXPECT_EQ(w.world().get_resource<SimulationControl>(), nullptr);
    EXPECT_TRUE(collected<SimulationControlChanged>(w.world()).empty());
}

TEST_F(PluginWiring, TheClockStartsInLoadingButCountsOnlyInGameAndGoesWhenTheGameIsLeft) {
    w.set_timing(timing(60, 4));
    w.add_scenario({StartingZooTimeRecord{id_of(1), 0, 0, {2001, 1, 1}, std::nullopt}});
    w.select_world(id_of(1));
    w.enter(GamePhase::Loading);
    w.update(5);
    EXPECT_EQ(w.world().resource<ZooClock>(), (ZooClock{0, 0, 0})) << "no tick while loading";

    w.enter(GamePhase::InGame);
    EXPECT_EQ(w.world().resource<ZooClock>().elapsed_ticks, 1u) << "the first fixed step of the game counts";
    w.enter(GamePhase::MapSelection);
    EXPECT_EQ(w.world().get_resource<ZooClock>(), nullptr);
    EXPECT_EQ(w.world().get_resource<SimulationControl>(), nullptr);
}

// The road of a loaded zoo: its clock starts at the world's rate from its starting zoo, and the calendar walks
// through the end of November, December and into the next year, each day and the new year announced in order.
TEST_F(PluginWiring, ALoadedZooRunsItsCalendarAcrossAMonthAndAYearBoundaryAtTheWorldRate) {
    // 120 steps a second against 60 updates a second: two ticks per update, four ticks a day.
    SimulationTimingDefinition t = timing(120, 4);
    t.calendar.epoch_year = 2000;
    w.set_timing(t);
    // Day 333 of the epoch year 2000 (a leap year) is November 29.
    w.add_scenario({StartingZooTimeRecord{id_of(1), 333 * 4 + 2, 333, {2000, 11, 29}, std::nullopt}});
    w.select_world(id_of(1));
    w.enter(GamePhase::Loading);
    EXPECT_EQ(w.world().resource<engine::Time<engine::Fixed>>().timestep().count(), 8'333'333);
    EXPECT_EQ(w.world().resource<engine::Time<engine::Virtual>>().max_delta().count(), 16'666'667);

    w.enter(GamePhase::InGame);
    // From November 29 to January 1: 33 days, the first of which had two of its four ticks left.
    for (int frame = 0; frame < 200 && w.world().resource<ZooCalendar>() != ZooCalendar{2001, 1, 1}; ++frame)
        w.update();
    ASSERT_EQ(w.world().resource<ZooCalendar>(), (ZooCalendar{2001, 1, 1}));
    EXPECT_EQ(w.world().resource<ZooClock>().day, 333u + 33u);

    const auto& days = collected<ZooDayAdvanced>(w.world());
    ASSERT_EQ(days.size(), 33u);
    EXPECT_EQ(days.front(), (ZooDayAdvanced{333, 334, {2000, 11, 30}}));
    EXPECT_EQ(days[1], (ZooDayAdvanced{334, 335, {2000, 12, 1}})) << "the month boundary";
    EXPECT_EQ(days.back(), (ZooDayAdvanced{365, 366, {2001, 1, 1}})) << "the year boundary";
    for (std::size_t i = 1; i < days.size(); ++i)
        EXPECT_EQ(days[i].previous_day, days[i - 1].day);
    EXPECT_EQ(collected<ZooYearAdvanced>(w.world()), (std::vector<ZooYearAdvanced>{{2000, 2001, {2001, 1, 1}}}));
}

}  // namespace
