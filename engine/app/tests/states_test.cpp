// Application states over a test enum: the start-up step, requests and their timing, hook order, the changed
// flag and in-state conditions.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/state.hpp"
#include "engine/app/tests/app_test_support.hpp"

namespace {

using namespace app_test;
using engine::system;

enum class Mode : std::uint8_t { A, B, C };

std::string text(Mode m) {
    return engine::enum_name(m);
}

// A request to make from Update in the next frame, then forget.
struct PlannedRequest {
    std::optional<Mode> mode;
};

class StatesTest : public ::testing::Test {
protected:
    StatesTest() {
        app.init_resource<Trace>().init_resource<PlannedRequest>();
        app.add_plugins(engine::StatesPlugin{});
        app.init_state(Mode::A);
        for (Mode m : {Mode::A, Mode::B, Mode::C}) {
            app.add_systems(engine::OnEnter(m), traced("enter " + text(m)));
            app.add_systems(engine::OnExit(m), traced("exit " + text(m)));
        }
        app.add_systems(engine::Update,
                        [](engine::ResMut<PlannedRequest> planned, engine::ResMut<engine::NextState<Mode>> next) {
                            if (!planned->mode)
                                return;
                            next.write().set(*planned->mode);
                            planned.write().mode.reset();
                        });
    }
    // Runs one frame and returns what it traced.
    std::vector<std::string> frame() {
        app.update();
        return take_trace(app.world());
    }
    void request(Mode m) { app.world().resource<engine::NextState<Mode>>().set(m); }
    Mode current() { return app.world().resource<engine::State<Mode>>().get(); }

    engine::App app;
};

TEST_F(StatesTest, TheInitialEnterHookRunsBeforeStartUpSystemsAndNoExitHookRuns) {
    app.add_systems(engine::PreStartup, traced("pre-startup"));
    app.add_systems(engine::Startup, traced("startup"));
    EXPECT_EQ(frame(), (std::vector<std::string>{"enter A", "pre-startup", "startup"}));
    EXPECT_EQ(frame(), std::vector<std::string>{});
    EXPECT_EQ(current(), Mode::A);
}

TEST_F(StatesTest, LeavingAStateRunsItsExitHooksThenTheTransitionThenTheEnterHooks) {
    app.add_systems(engine::OnExit(Mode::A), traced("exit A, second"));
    app.add_systems(engine::OnTransition(Mode::A, Mode::B), traced("A to B"));
    app.add_systems(engine::OnEnter(Mode::B), traced("enter B, second"));
    frame();
    request(Mode::B);
    EXPECT_EQ(frame(), (std::vector<std::string>{"exit A", "exit A, second", "A to B", "enter B", "enter B, second"}));
    EXPECT_EQ(current(), Mode::B);
}

struct RequestCase {
    const char* name;
    std::vector<Mode> requests;
    std::vector<std::string> hooks;
    Mode after;
    bool changed;
};
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class StateRequests : public StatesTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(StateRequests, ApplyAtTheNextStep) {
    struct Changes {
        int seen = 0;
    };
    app.init_resource<Changes>();
    app.add_systems(engine::Update,
                    system([](engine::ResMut<Changes> c) { ++c.write().seen; }).run_if(engine::state_changed<Mode>()));
    frame();
    frame();  // the first evaluation sees the state's creation; only later ones judge transitions
    app.world().resource<Changes>().seen = 0;

    for (Mode m : GetParam().requests)
        request(m);
    EXPECT_EQ(frame(), GetParam().hooks);
    EXPECT_EQ(current(), GetParam().after);
    EXPECT_EQ(app.world().resource<Changes>().seen, GetParam().changed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateRequests,
    ::testing::Values(
        RequestCase{"other_state", {Mode::B}, {"exit A", "enter B"}, Mode::B, true},
        RequestCase{"current_state_reruns_its_hooks_unchanged", {Mode::A}, {"exit A", "enter A"}, Mode::A, false},
        RequestCase{"only_the_last_of_two_requests_applies", {Mode::B, Mode::C}, {"exit A", "enter C"}, Mode::C, true},
        RequestCase{"a_request_back_to_the_current_state_cancels_nothing",
                    {Mode::B, Mode::A},
                    {"exit A", "enter A"},
                    Mode::A,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatesTest, ARequestMadeByAnEnterHookWaitsForTheNextFrame) {
    app.add_systems(engine::OnEnter(Mode::B),
                    [](engine::ResMut<engine::NextState<Mode>> next) { next.write().set(Mode::C); });
    app.add_systems(engine::Update, system(traced("update in B")).run_if(engine::in_state(Mode::B)));
    app.add_systems(engine::Update, system(traced("update in C")).run_if(engine::in_state(Mode::C)));
    frame();
    request(Mode::B);
    EXPECT_EQ(frame(), (std::vector<std::string>{"exit A", "enter B", "update in B"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"exit B", "enter C", "update in C"}));
}

TEST_F(StatesTest, ARequestMadeInUpdateIsAppliedAtTheNextFramesStep) {
    app.add_systems(engine::PreUpdate, system(traced("pre-update in A")).run_if(engine::in_state(Mode::A)));
    app.add_systems(engine::Last, system(traced("last in A")).run_if(engine::in_state(Mode::A)));
    app.add_systems(engine::Last, system(traced("last in B")).run_if(engine::in_state(Mode::B)));
    frame();
    app.world().resource<PlannedRequest>().mode = Mode::B;
    EXPECT_EQ(frame(), (std::vector<std::string>{"pre-update in A", "last in A"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"pre-update in A", "exit A", "enter B", "last in B"}));
}

// With a second state type, whose transition runs after Mode's, a Phase request made by Mode's enter hook must
// still wait for the next frame.
enum class Phase : std::uint8_t { Early, Late };

TEST_F(StatesTest, ARequestOfAnotherStateTypeMadeDuringTheStepWaitsForTheNextFrame) {
    app.init_state(Phase::Early);
    app.add_systems(engine::OnEnter(Mode::B),
                    [](engine::ResMut<engine::NextState<Phase>> next) { next.write().set(Phase::Late); });
    app.add_systems(engine::OnEnter(Phase::Late), traced("enter Late"));
    frame();
    request(Mode::B);
    EXPECT_EQ(frame(), (std::vector<std::string>{"exit A", "enter B"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"enter Late"}));
}

// One condition value on two systems: each system gets its own instance, so both see the change.
TEST_F(StatesTest, OneStateChangedConditionUsedOnTwoSystemsAnswersForEach) {
    engine::Condition changed = engine::state_changed<Mode>();
    app.add_systems(engine::Update, system(traced("first")).run_if(changed));
    app.add_systems(engine::Update, system(traced("second")).run_if(changed));
    frame();
    request(Mode::B);
    EXPECT_EQ(frame(), (std::vector<std::string>{"exit A", "enter B", "first", "second"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{}));
}

TEST(States, InStateIsFalseForAStateThatIsNotRegistered) {
    engine::App app;
    app.init_resource<Trace>();
    app.add_systems(engine::Update, system(traced("gated")).run_if(engine::in_state(Mode::A)));
    app.update();
    EXPECT_TRUE(take_trace(app.world()).empty());
}

TEST(StatesDeathTest, RegisteringAStateBeforeTheStatesPluginStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::App app;
            app.init_state(Mode::A);
        },
        "state .*Mode was registered before the states plugin was added");
}

}  // namespace
