// Schedules: the resolved order of systems and sets, command application between chain links, ordering cycles,
// system instances and deferred commands.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/tests/app_test_support.hpp"

// Systems named by their function symbols, so they need external linkage.
namespace app_test::schedule {

void sys_a(engine::ResMut<Trace> t) {
    t.write().entries.push_back("a");
}
void sys_b(engine::ResMut<Trace> t) {
    t.write().entries.push_back("b");
}
void sys_c(engine::ResMut<Trace> t) {
    t.write().entries.push_back("c");
}
void sys_d(engine::ResMut<Trace> t) {
    t.write().entries.push_back("d");
}

void cycle_first(engine::ResMut<Trace>) {}
void cycle_second(engine::ResMut<Trace>) {}
void behind_cycle(engine::ResMut<Trace>) {}

}  // namespace app_test::schedule

namespace {

using namespace app_test;
using namespace app_test::schedule;
using engine::sets;
using engine::system;
using engine::systems;

enum class Link { X, Y, Z };
enum class Nested { Inner };
struct UnitSet {};

struct Marker {};
struct SeenMarkers {
    std::size_t count = 0;
};
struct LocalRuns {
    std::vector<int> values;
};

const engine::ScheduleLabel kTest = engine::make_schedule_label<struct TestScheduleTag>("Test");

class ScheduleTest : public ::testing::Test {
protected:
    ScheduleTest() {
        world.init_resource<Trace>();
        world.init_resource<SeenMarkers>();
        world.init_resource<LocalRuns>();
    }
    std::vector<std::string> run() {
        schedule.run(world);
        return take_trace(world);
    }

    engine::World world;
    engine::Schedule schedule{kTest};
};

struct OrderCase {
    const char* name;
    std::function<void(engine::Schedule&)> build;
    std::vector<std::string> expected;
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class ScheduleOrder : public ScheduleTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ScheduleOrder, ResolvesTheExpectedOrderOnEveryRun) {
    GetParam().build(schedule);
    EXPECT_EQ(run(), GetParam().expected);
    EXPECT_EQ(run(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleOrder,
    ::testing::Values(
        OrderCase{"declaration_order",
                  [](engine::Schedule& s) {
                      s.add_systems(system(sys_a));
                      s.add_systems(system(sys_b));
                      s.add_systems(system(sys_c));
                  },
                  {"a", "b", "c"}},
        // Among systems free to run, the earliest declared goes first: b is free before c is.
        OrderCase{"after_function_keeps_declaration_order_of_the_rest",
                  [](engine::Schedule& s) { s.add_systems(systems(system(sys_a).after(sys_c), sys_b, sys_c)); },
                  {"b", "c", "a"}},
        OrderCase{"before_function",
                  [](engine::Schedule& s) { s.add_systems(systems(sys_a, sys_b, system(sys_c).before(sys_a))); },
                  {"b", "c", "a"}},
        OrderCase{"after_function_covers_every_instance",
                  [](engine::Schedule& s) {
                      s.add_systems(system(sys_d).after(sys_a));
                      s.add_systems(system(sys_a));
                      s.add_systems(system(sys_a));
                  },
                  {"a", "a", "d"}},
        OrderCase{"set_before_set",
                  [](engine::Schedule& s) {
                      s.add_systems(system(sys_a).in_set(Link::X));
                      s.add_systems(system(sys_b).in_set(Link::Y));
                      s.configure_sets(sets(Link::Y).before(Link::X));
                  },
                  {"b", "a"}},
        OrderCase{"system_after_unit_set",
                  [](engine::Schedule& s) {
                      s.add_systems(system(sys_a).after(UnitSet{}));
                      s.add_systems(system(sys_b).in_set(UnitSet{}));
                      s.add_systems(system(sys_c).in_set(UnitSet{}));
                  },
                  {"b", "c", "a"}},
        OrderCase{"set_after_function",
                  [](engine::Schedule& s) {
                      s.add_systems(system(sys_a).in_set(Link::X));
                      s.add_systems(system(sys_b));
                      s.configure_sets(sets(Link::X).after(sys_b));
                  },
                  {"b", "a"}},
        OrderCase{"chained_systems",
                  [](engine::Schedule& s) {
                      s.add_systems(system(sys_d));
                      s.add_systems(systems(sys_c, sys_b, sys_a).chain().after(sys_d));
                  },
                  {"d", "c", "b", "a"}},
        OrderCase{"chained_sets",
                  [](engine::Schedule& s) {
                      s.configure_sets(sets(Link::X, Link::Y, Link::Z).chain());
                      s.add_systems(system(sys_a).in_set(Link::Z));
                      s.add_systems(system(sys_b).in_set(Link::Y));
                      s.add_systems(system(sys_c).in_set(Link::X));
                  },
                  {"c", "b", "a"}},
        OrderCase{"nested_set_follows_its_link",
                  [](engine::Schedule& s) {
                      s.configure_sets(sets(Link::X, Link::Y).chain());
                      s.configure_sets(sets(Nested::Inner).in_set(Link::Y));
                      s.add_systems(system(sys_a).in_set(Nested::Inner));
                      s.add_systems(system(sys_b).in_set(Link::X));
                  },
                  {"b", "a"}},
        // The inner chain b -> a survives nesting: without it a (free at once) would run before c.
        OrderCase{"nested_group_keeps_its_chain",
                  [](engine::Schedule& s) {
                      s.add_systems(systems(systems(system(sys_b).after(sys_c), sys_a).chain(), sys_c));
                  },
                  {"c", "b", "a"}},
        // An unchained group is one link: its members are not ordered among themselves by the outer chain.
        OrderCase{"chain_orders_whole_members",
                  [](engine::Schedule& s) {
                      s.add_systems(systems(systems(system(sys_a).after(sys_b), sys_b), sys_c).chain());
                  },
                  {"b", "a", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A captureless lambda with parameters is a function, not a set: ordering against it orders against the system
// made from it, and it cannot name a set.
constexpr auto lambda_a = [](engine::ResMut<Trace> t) { t.write().entries.push_back("lambda_a"); };
static_assert(!engine::SetIdentity<std::decay_t<decltype(lambda_a)>>);

TEST_F(ScheduleTest, OrderingAgainstALambdaOrdersAgainstTheSystemMadeFromIt) {
    schedule.add_systems(system(sys_b).after(lambda_a));
    schedule.add_systems(system(sys_c).before(lambda_a));
    schedule.add_systems(system(lambda_a));
    EXPECT_EQ(run(), (std::vector<std::string>{"c", "lambda_a", "b"}));
}

TEST_F(ScheduleTest, OrderingAgainstAConfiguredSetWithoutSystemsIsAllowed) {
    schedule.configure_sets(sets(Link::X, Link::Y).chain());
    schedule.add_systems(system(sys_a).after(Link::X));
    EXPECT_EQ(run(), (std::vector<std::string>{"a"}));
}

struct MisorderCase {
    const char* name;
    std::function<void(engine::Schedule&)> build;
    const char* message;
};
void PrintTo(const MisorderCase& c, std::ostream* os) {
    *os << c.name;
}

class ScheduleMisorderDeathTest : public ::testing::TestWithParam<MisorderCase> {};

TEST_P(ScheduleMisorderDeathTest, StopsTheProgramNamingTheTarget) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::World world;
            world.init_resource<Trace>();
            engine::Schedule schedule(kTest);
            GetParam().build(schedule);
            schedule.initialize(world);
        },
        GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleMisorderDeathTest,
    ::testing::Values(
        MisorderCase{"after_a_function_not_in_the_schedule",
                     [](engine::Schedule& s) { s.add_systems(system(sys_a).after(sys_b)); },
                     "sys_a.* is ordered against .*sys_b.*, which is not in schedule Test"},
        MisorderCase{"before_a_lambda_not_in_the_schedule",
                     [](engine::Schedule& s) { s.add_systems(system(sys_a).before(lambda_a)); },
                     "sys_a.* is ordered against .*lambda.*, which is not in schedule Test"},
        MisorderCase{"after_a_set_nothing_placed_here",
                     [](engine::Schedule& s) { s.add_systems(system(sys_a).after(Link::Z)); },
                     "sys_a.* is ordered against system set Z, which is not in schedule Test"},
        MisorderCase{"set_after_a_missing_set",
                     [](engine::Schedule& s) {
                         s.add_systems(system(sys_a).in_set(Link::X));
                         s.configure_sets(sets(Link::X).after(UnitSet{}));
                     },
                     "system set X is ordered against system set UnitSet, which is not in schedule Test"},
        MisorderCase{"set_after_its_own_member",
                     [](engine::Schedule& s) {
                         s.add_systems(system(sys_a).in_set(Link::X));
                         s.add_systems(system(sys_b).in_set(Link::X));
                         s.configure_sets(sets(Link::X).after(sys_a));
                     },
                     ".*sys_a.* is ordered before system set X in schedule Test, but .*sys_a.* belongs to both"},
        MisorderCase{"set_before_a_set_nested_in_it",
                     [](engine::Schedule& s) {
                         s.configure_sets(sets(Nested::Inner).in_set(Link::X));
                         s.add_systems(system(sys_a).in_set(Nested::Inner));
                         s.configure_sets(sets(Link::X).before(Nested::Inner));
                     },
                     "system set X is ordered before system set Inner in schedule Test, but .*sys_a.* belongs "
                     "to both"}),
    [](const auto& info) { return std::string(info.param.name); });

void spawn_marker(engine::Commands commands) {
    commands.spawn(Marker{});
}
void count_markers(engine::Query<const Marker&> markers, engine::ResMut<SeenMarkers> seen) {
    seen.write().count = markers.count();
}

TEST_F(ScheduleTest, CommandsOfAChainedSystemAreVisibleToTheNextInTheSameRun) {
    schedule.add_systems(systems(spawn_marker, count_markers).chain());
    schedule.run(world);
    EXPECT_EQ(world.resource<SeenMarkers>().count, 1u);
}

TEST_F(ScheduleTest, CommandsOfAChainLinkAreVisibleToTheNextLinkInTheSameRun) {
    schedule.configure_sets(sets(Link::X, Link::Y).chain());
    // Declared first, so only the chain puts the counter after the spawner.
    schedule.add_systems(system(count_markers).in_set(Link::Y));
    schedule.add_systems(system(spawn_marker).in_set(Link::X));
    schedule.run(world);
    EXPECT_EQ(world.resource<SeenMarkers>().count, 1u);
}

void record_local(engine::Local<int> runs, engine::ResMut<LocalRuns> out) {
    ++*runs;
    out.write().values.push_back(*runs);
}

TEST_F(ScheduleTest, TheSameFunctionAddedTwiceMakesTwoSystemsWithTheirOwnLocals) {
    schedule.add_systems(system(record_local));
    schedule.add_systems(system(record_local));
    schedule.run(world);
    schedule.run(world);
    EXPECT_EQ(world.resource<LocalRuns>().values, (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(ScheduleTest, CommandsStayPendingUntilApplyDeferredWhenFinalApplicationIsOff) {
    schedule.set_apply_final_deferred(false);
    schedule.add_systems(system(spawn_marker));
    schedule.run(world);
    engine::WorldQuery<const Marker&> markers(world);
    EXPECT_EQ(markers.get().count(), 0u);

    schedule.apply_deferred(world);
    EXPECT_EQ(markers.get().count(), 1u);
}

TEST_F(ScheduleTest, SystemsAddedToARunningScheduleJoinItForLaterRuns) {
    world.insert_resource(engine::Schedules{});
    world.resource<engine::Schedules>().entry(kTest).add_systems(
        system([](engine::World& w, engine::Local<bool> added) {
            w.resource<Trace>().entries.push_back("adder");
            if (*added)
                return;
            *added = true;
            w.resource<engine::Schedules>().entry(kTest).add_systems(system(traced("added")));
        }));

    ASSERT_TRUE(engine::run_schedule(world, kTest));
    EXPECT_EQ(take_trace(world), (std::vector<std::string>{"adder"}));
    ASSERT_TRUE(engine::run_schedule(world, kTest));
    EXPECT_EQ(take_trace(world), (std::vector<std::string>{"adder", "added"}));
}

TEST(ScheduleDeathTest, ACycleBetweenFunctionsStopsTheProgramNamingThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::World world;
            engine::Schedule schedule(kTest);
            schedule.add_systems(system(cycle_first).after(cycle_second));
            schedule.add_systems(system(cycle_second).after(cycle_first));
            schedule.initialize(world);
        },
        "ordering cycle: .*(cycle_first.*cycle_second|cycle_second.*cycle_first)");
}

// The first system left unordered lies only behind the cycle; the report must still name the cycle itself.
TEST(ScheduleDeathTest, ACycleIsNamedEvenWhenASystemBehindItWasDeclaredFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::World world;
            engine::Schedule schedule(kTest);
            schedule.add_systems(system(engine::into_system(behind_cycle, "behind")).after(cycle_first));
            schedule.add_systems(system(engine::into_system(cycle_first, "loop_one")).after(cycle_second));
            schedule.add_systems(system(engine::into_system(cycle_second, "loop_two")).after(cycle_first));
            schedule.initialize(world);
        },
        "ordering cycle: (loop_one -> loop_two -> loop_one|loop_two -> loop_one -> loop_two)");
}

TEST(ScheduleDeathTest, ACycleThroughSetsStopsTheProgramNamingTheSystems) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::World world;
            engine::Schedule schedule(kTest);
            schedule.configure_sets(sets(Link::X).before(Link::Y));
            schedule.configure_sets(sets(Link::Y).before(Link::X));
            schedule.add_systems(system(traced("in_x")).in_set(Link::X));
            schedule.add_systems(system(traced("in_y")).in_set(Link::Y));
            schedule.initialize(world);
        },
        "ordering cycle: .*(in_x.*in_y|in_y.*in_x)");
}

}  // namespace
