// Run conditions: on systems, on sets and on groups; how often they are evaluated; combinators; missing data.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/tests/app_test_support.hpp"

namespace {

using namespace app_test;
using engine::Condition;
using engine::sets;
using engine::system;
using engine::systems;

enum class Link { X, Y, Z };
enum class Nested { Inner };

struct Gate {
    bool open = false;
};
struct Absent {};
struct Level {
    int value = 0;
    friend bool operator==(const Level&, const Level&) = default;
};

const engine::ScheduleLabel kTest = engine::make_schedule_label<struct ConditionScheduleTag>("Test");

// A condition that answers `answer` and counts its evaluations.
Condition counted(bool answer, std::shared_ptr<int> evaluations) {
    return Condition([answer, evaluations]() {
        ++*evaluations;
        return answer;
    });
}

// A condition that reads the gate and counts its evaluations.
Condition gate_open(std::shared_ptr<int> evaluations) {
    return Condition([evaluations](engine::Res<Gate> gate) {
        ++*evaluations;
        return gate->open;
    });
}

// A system that closes the gate.
std::unique_ptr<engine::System> closing(std::string name) {
    return engine::into_system(
        [name](engine::ResMut<Gate> gate, engine::ResMut<Trace> trace) {
            gate.write().open = false;
            trace.write().entries.push_back(name);
        },
        name);
}

class ConditionTest : public ::testing::Test {
protected:
    ConditionTest() {
        world.init_resource<Trace>();
        world.init_resource<Gate>();
    }
    std::vector<std::string> run() {
        schedule.run(world);
        return take_trace(world);
    }
    void open_gate(bool open) { world.resource<Gate>().open = open; }

    engine::World world;
    engine::Schedule schedule{kTest};
    std::shared_ptr<int> evaluations = std::make_shared<int>(0);
};

TEST_F(ConditionTest, ASystemRunsOnlyWhileItsConditionHolds) {
    schedule.add_systems(system(traced("gated")).run_if(gate_open(evaluations)));
    schedule.add_systems(system(traced("free")));
    for (bool open : {false, true, false}) {
        open_gate(open);
        std::vector<std::string> expected =
            open ? std::vector<std::string>{"gated", "free"} : std::vector<std::string>{"free"};
        EXPECT_EQ(run(), expected) << "gate open: " << open;
    }
}

TEST_F(ConditionTest, ASetConditionIsEvaluatedOncePerRunJustBeforeTheSetsFirstSystem) {
    schedule.configure_sets(sets(Link::Y).run_if(gate_open(evaluations)));
    // The opener runs first and is outside the set: the condition must see its write.
    schedule.add_systems(system(engine::into_system(
        [](engine::ResMut<Gate> gate, engine::ResMut<Trace> trace) {
            gate.write().open = true;
            trace.write().entries.push_back("opener");
        },
        "opener")));
    // The first member closes the gate; the set was already judged for this run, so the rest still runs.
    schedule.add_systems(systems(closing("first"), traced("second"), traced("third")).chain().in_set(Link::Y));

    EXPECT_EQ(run(), (std::vector<std::string>{"opener", "first", "second", "third"}));
    EXPECT_EQ(*evaluations, 1);
    run();
    EXPECT_EQ(*evaluations, 2);
}

TEST_F(ConditionTest, AFalseSetConditionSkipsTheSetAndItsNestedSetsButNothingElse) {
    schedule.configure_sets(sets(Link::X).run_if(gate_open(evaluations)));
    schedule.configure_sets(sets(Nested::Inner).in_set(Link::X));
    schedule.add_systems(system(traced("in_set")).in_set(Link::X));
    schedule.add_systems(system(traced("in_nested")).in_set(Nested::Inner));
    schedule.add_systems(system(traced("outside")));

    EXPECT_EQ(run(), (std::vector<std::string>{"outside"}));
    open_gate(true);
    EXPECT_EQ(run(), (std::vector<std::string>{"in_set", "in_nested", "outside"}));
}

TEST_F(ConditionTest, ANestedSetsOwnConditionGatesOnlyTheNestedSet) {
    schedule.configure_sets(sets(Nested::Inner).in_set(Link::X).run_if(gate_open(evaluations)));
    schedule.add_systems(system(traced("in_set")).in_set(Link::X));
    schedule.add_systems(system(traced("in_nested")).in_set(Nested::Inner));
    EXPECT_EQ(run(), (std::vector<std::string>{"in_set"}));
}

// A chain of sets gated as a whole: one evaluation per run, and a link that closes the gate does not stop the
// later links of the same run.
TEST_F(ConditionTest, ConditionsOnAChainOfSetsBelongToTheChainAsAWhole) {
    auto second = std::make_shared<int>(0);
    schedule.configure_sets(
        sets(Link::X, Link::Y, Link::Z).chain().run_if(gate_open(evaluations)).run_if(counted(true, second)));
    schedule.add_systems(system(closing("x")).in_set(Link::X));
    schedule.add_systems(system(traced("y")).in_set(Link::Y));
    schedule.add_systems(system(traced("z")).in_set(Link::Z));
    schedule.add_systems(system(traced("outside")));

    EXPECT_EQ(run(), (std::vector<std::string>{"outside"}));
    EXPECT_EQ(*evaluations, 1);
    EXPECT_EQ(*second, 0) << "the second condition is not evaluated once the first is false";

    open_gate(true);
    EXPECT_EQ(run(), (std::vector<std::string>{"x", "y", "z", "outside"}));
    EXPECT_EQ(*evaluations, 2);
    EXPECT_EQ(*second, 1);
}

// A condition with state of its own (a Local) copied onto two systems: each copy counts for itself.
TEST_F(ConditionTest, EachUseOfAConditionValueHasItsOwnState) {
    Condition every_other([](engine::Local<int> calls) { return ++*calls % 2 == 0; });
    schedule.add_systems(system(traced("a")).run_if(every_other));
    schedule.add_systems(system(traced("b")).run_if(every_other && Condition([] { return true; })));
    schedule.configure_sets(sets(Link::X).run_if(!every_other));
    schedule.add_systems(system(traced("x")).in_set(Link::X));
    EXPECT_EQ(run(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(run(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(run(), (std::vector<std::string>{"x"}));
}

// A condition only reads: commands it queued would never be applied, so such conditions do not compile.
constexpr auto kReads = [](engine::Res<Gate> gate, engine::Local<int>) { return gate->open; };
constexpr auto kQueues = [](engine::Commands) { return true; };
constexpr auto kTakesTheWorld = [](engine::World&) { return true; };
static_assert(std::is_constructible_v<Condition, decltype(kReads)>);
static_assert(!std::is_constructible_v<Condition, decltype(kQueues)>);
static_assert(!std::is_constructible_v<Condition, decltype(kTakesTheWorld)>);

TEST_F(ConditionTest, AGroupConditionIsEvaluatedOncePerRunForAllItsSystems) {
    schedule.add_systems(systems(closing("first"), traced("second")).chain().run_if(gate_open(evaluations)));
    open_gate(true);
    EXPECT_EQ(run(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(*evaluations, 1);
}

TEST_F(ConditionTest, ANestedGroupKeepsItsCondition) {
    schedule.add_systems(systems(systems(traced("a"), traced("b")).run_if(gate_open(evaluations)), traced("c")));
    EXPECT_EQ(run(), (std::vector<std::string>{"c"}));
    open_gate(true);
    EXPECT_EQ(run(), (std::vector<std::string>{"a", "b", "c"}));
}

struct CombinatorCase {
    const char* name;
    std::function<Condition(std::shared_ptr<int> right)> make;
    bool runs;
    int right_evaluations;
};
void PrintTo(const CombinatorCase& c, std::ostream* os) {
    *os << c.name;
}

class Combinators : public ConditionTest, public ::testing::WithParamInterface<CombinatorCase> {};

TEST_P(Combinators, ShortCircuit) {
    auto right = std::make_shared<int>(0);
    schedule.add_systems(system(traced("gated")).run_if(GetParam().make(right)));
    EXPECT_EQ(run().size(), GetParam().runs ? 1u : 0u);
    EXPECT_EQ(*right, GetParam().right_evaluations);
}

auto left(bool answer) {
    return counted(answer, std::make_shared<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Combinators,
    ::testing::Values(
        CombinatorCase{"true_and_true", [](auto r) { return left(true) && counted(true, r); }, true, 1},
        CombinatorCase{"true_and_false", [](auto r) { return left(true) && counted(false, r); }, false, 1},
        CombinatorCase{"false_and_true", [](auto r) { return left(false) && counted(true, r); }, false, 0},
        CombinatorCase{"true_or_false", [](auto r) { return left(true) || counted(false, r); }, true, 0},
        CombinatorCase{"false_or_true", [](auto r) { return left(false) || counted(true, r); }, true, 1},
        CombinatorCase{"false_or_false", [](auto r) { return left(false) || counted(false, r); }, false, 1},
        CombinatorCase{"not_true", [](auto r) { return !counted(true, r); }, false, 1},
        CombinatorCase{"not_false", [](auto r) { return !counted(false, r); }, true, 1},
        CombinatorCase{"nested", [](auto r) { return !(left(false) || (left(true) && counted(false, r))); }, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct DataCase {
    const char* name;
    std::function<Condition()> make;
    bool insert_level;
    bool runs;
};
void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

class ConditionData : public ConditionTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(ConditionData, MissingResourcesCountAsFalse) {
    if (GetParam().insert_level)
        world.insert_resource(Level{3});
    schedule.add_systems(system(traced("gated")).run_if(GetParam().make()));
    EXPECT_EQ(run().size(), GetParam().runs ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionData,
    ::testing::Values(
        DataCase{"res_of_missing_resource", [] { return Condition([](engine::Res<Absent>) { return true; }); }, false,
                 false},
        DataCase{"optres_of_missing_resource", [] { return Condition([](engine::OptRes<Absent> a) { return !a; }); },
                 false, true},
        DataCase{"resource_exists_missing", [] { return engine::resource_exists<Level>(); }, false, false},
        DataCase{"resource_exists_present", [] { return engine::resource_exists<Level>(); }, true, true},
        DataCase{"resource_equals_missing", [] { return engine::resource_equals(Level{3}); }, false, false},
        DataCase{"resource_equals_other_value", [] { return engine::resource_equals(Level{4}); }, true, false},
        DataCase{"resource_equals_value", [] { return engine::resource_equals(Level{3}); }, true, true},
        DataCase{"empty_condition", [] { return Condition(); }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
