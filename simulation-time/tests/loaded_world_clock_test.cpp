// A zoo's clock from the installed archives: the world-definition documents named by the game context are loaded
// through the asset server, indexed and lent; the clock starts at the world's rate while the zoo loads, and in the
// game the calendar walks through the world's own month lengths into the next year.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/time.hpp"
#include "game-assets/tests/world_definitions/world_definition_app_fixture.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using game_assets_test::TestInstallation;
using kelvane_simulation_time::SimulationTimePlugin;
using kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride;
using kelvane_world_state::simulation_time::ZooCalendar;
using kelvane_world_state::simulation_time::ZooClock;
using kelvane_world_state::simulation_time::ZooDayAdvanced;
using kelvane_world_state::simulation_time::ZooYearAdvanced;
using world_definitions_test::WorldDefinitionApp;

constexpr const char* kGameContext = "<context><TQBinderRoot><b path=\"Entities/Objects\"/></TQBinderRoot></context>";

// 120 fixed steps a second and four ticks a day; ten months of three days, then a November of two and a December of
// four: 36 days a year, no leap years. Day 31 is therefore November 2, the last day of November.
constexpr const char* kTimekeeper = "timing 120 day 4 calendar 2000 none 3 3 3 3 3 3 3 3 3 3 2 4";
constexpr std::uint64_t kStartTicks = 31 * 4 + 2;

TEST(LoadedWorldClock, StartsAtTheWorldRateAndAdvancesThroughTheWorldsMonthsIntoTheNextYear) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"config/gamectxt.xml", kGameContext},
                                   {"config/timekeeper.xml", kTimekeeper},
                                   {"entities/objects/bench.xml", "objects bench"}});
    WorldDefinitionApp app(installation);
    add_simulation_time_neighbours(app.app());
    app.world().insert_resource(SimulationSpeedOverride{});
    app.app().add_plugins(SimulationTimePlugin{});
    collect_messages<ZooDayAdvanced>(app.app());
    collect_messages<ZooYearAdvanced>(app.app());
    // The selected start: two of the four ticks of November 2 already counted.
    const auto scenario = app.world().resource<engine::Assets<WorldScenarioDocumentAsset>>().add(
        WorldScenarioDocumentAsset{{StartingZooTimeRecord{id_of(1), kStartTicks, 31, {2000, 11, 2}, std::nullopt}}});

    app.enter(GamePhase::MainMenu);
    app.enter(GamePhase::MapSelection);
    spawn_selected_world(app.world(), id_of(1));
    app.enter(GamePhase::Loading);
    ASSERT_TRUE(app.run_until([](engine::World& w) { return w.contains_resource<ZooClock>(); }))
        << "the clock starts once the definitions are ready";
    EXPECT_EQ(app.listed_paths(), (std::vector<std::string>{"config/timekeeper.xml", "entities/objects/bench.xml"}));
    EXPECT_EQ(app.world().resource<engine::Time<engine::Fixed>>().timestep().count(), 8'333'333);
    EXPECT_EQ(app.world().resource<engine::Time<engine::Virtual>>().max_delta().count(), 16'666'667);
    EXPECT_EQ(app.world().resource<ZooCalendar>(), (ZooCalendar{2000, 11, 2}));
    app.update(3);
    EXPECT_EQ(app.world().resource<ZooClock>(), (ZooClock{kStartTicks, 31, 2})) << "no tick while loading";

    // 120 steps a second against 60 updates a second: two ticks per update, the first closing November 2.
    app.enter(GamePhase::InGame);
    EXPECT_EQ(app.world().resource<ZooClock>(), (ZooClock{kStartTicks + 2, 32, 0}));
    EXPECT_EQ(app.world().resource<ZooCalendar>(), (ZooCalendar{2000, 12, 1})) << "the month boundary";
    ASSERT_TRUE(app.run_until([](engine::World& w) { return w.resource<ZooCalendar>() == ZooCalendar{2001, 1, 1}; }));
    EXPECT_EQ(app.world().resource<ZooClock>(), (ZooClock{36 * 4, 36, 0}));

    EXPECT_EQ(collected<ZooDayAdvanced>(app.world()), (std::vector<ZooDayAdvanced>{{31, 32, {2000, 12, 1}},
                                                                                   {32, 33, {2000, 12, 2}},
                                                                                   {33, 34, {2000, 12, 3}},
                                                                                   {34, 35, {2000, 12, 4}},
                                                                                   {35, 36, {2001, 1, 1}}}));
    EXPECT_EQ(collected<ZooYearAdvanced>(app.world()), (std::vector<ZooYearAdvanced>{{2000, 2001, {2001, 1, 1}}}));
}

}  // namespace
