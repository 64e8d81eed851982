// Clocks under a manual time update: fixed steps per update, pause, speed, the largest step, the clock each
// context sees, wrapping, and settings that are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/time.hpp"

namespace {

using engine::Duration;
using engine::Time;

constexpr Duration kFrame{16'666'667};
constexpr Duration kFixedStep{33'333'333};
constexpr Duration kLargestStep{66'666'667};

// What the fixed and the frame systems saw through the context clock `Time<>`.
struct Seen {
    int fixed_steps = 0;
    std::vector<Duration> fixed_deltas;
    std::vector<Duration> fixed_elapsed;
    std::vector<Duration> frame_deltas;
    Duration frame_wrapped{0};
};

// A headless application whose every update advances the clocks by one 60 Hz frame, with a 30 Hz fixed step.
class TimeTest : public ::testing::Test {
protected:
    TimeTest() {
        app.add_plugins(engine::TimePlugin{});
        app.init_resource<Seen>();
        app.insert_resource(engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{kFrame}});
        fixed().set_timestep_hz(30.0);
        virt().set_max_delta(kLargestStep);
        app.add_systems(engine::FixedUpdate, [](engine::Res<Time<>> time, engine::ResMut<Seen> seen) {
            ++seen.write().fixed_steps;
            seen.write().fixed_deltas.push_back(time->delta());
            seen.write().fixed_elapsed.push_back(time->elapsed());
        });
        app.add_systems(engine::Update, [](engine::Res<Time<>> time, engine::ResMut<Seen> seen) {
            seen.write().frame_deltas.push_back(time->delta());
            seen.write().frame_wrapped = time->elapsed_wrapped();
        });
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i)
            app.update();
    }
    Time<engine::Fixed>& fixed() { return app.world().resource<Time<engine::Fixed>>(); }
    Time<engine::Virtual>& virt() { return app.world().resource<Time<engine::Virtual>>(); }
    Time<engine::Real>& real() { return app.world().resource<Time<engine::Real>>(); }
    const Seen& seen() { return app.world().resource<Seen>(); }

    engine::App app;
};

TEST_F(TimeTest, ThirtyHertzIsAStepOf33333333Nanoseconds) {
    EXPECT_EQ(fixed().timestep(), kFixedStep);
}

struct StepsCase {
    int updates;
    int fixed_steps;
};

class FixedStepsPerUpdates : public TimeTest, public ::testing::WithParamInterface<StepsCase> {};

// Every update, the first included, adds 16,666,667 ns; a step is taken once 33,333,333 ns have accumulated,
// and the extra nanosecond of each pair of updates stays in the overstep.
TEST_P(FixedStepsPerUpdates, CountTheStepsTheAccumulatedTimeAllows) {
    updates(GetParam().updates);
    EXPECT_EQ(seen().fixed_steps, GetParam().fixed_steps);
    Duration total = kFrame * GetParam().updates;
    EXPECT_EQ(fixed().overstep(), total - kFixedStep * GetParam().fixed_steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedStepsPerUpdates,
                         ::testing::Values(StepsCase{1, 0}, StepsCase{2, 1}, StepsCase{3, 1}, StepsCase{10, 5},
                                           StepsCase{60, 30}),
                         [](const auto& info) { return "updates_" + std::to_string(info.param.updates); });

TEST_F(TimeTest, TimeIsTheFixedClockInsideFixedSchedulesAndTheVirtualClockElsewhere) {
    updates(4);
    EXPECT_EQ(seen().fixed_deltas, (std::vector<Duration>{kFixedStep, kFixedStep}));
    EXPECT_EQ(seen().fixed_elapsed, (std::vector<Duration>{kFixedStep, kFixedStep * 2}));
    EXPECT_EQ(seen().frame_deltas, (std::vector<Duration>(4, kFrame)));
    EXPECT_EQ(app.world().resource<Time<>>().elapsed(), kFrame * 4);
}

TEST_F(TimeTest, APausedVirtualClockStandsStillAndTakesNoFixedSteps) {
    virt().pause();
    updates(10);
    EXPECT_EQ(seen().fixed_steps, 0);
    EXPECT_EQ(virt().elapsed(), Duration(0));
    EXPECT_EQ(real().elapsed(), kFrame * 10) << "real time goes on";

    virt().unpause();
    updates(2);
    EXPECT_EQ(seen().fixed_steps, 1);
    EXPECT_EQ(virt().elapsed(), kFrame * 2);
}

// What a frame system and a fixed system saw of each clock's changed flag, frame by frame.
struct ChangedFlags {
    std::vector<bool> context;
    std::vector<bool> real;
    std::vector<bool> virt;
    std::vector<bool> fixed_context;
    std::vector<bool> fixed;
};

TEST_F(TimeTest, EachClockIsMarkedChangedWhenItChangesAndOnlyThen) {
    app.init_resource<ChangedFlags>();
    app.add_systems(engine::Update, [](engine::Res<Time<>> context, engine::Res<Time<engine::Real>> real,
                                       engine::Res<Time<engine::Virtual>> virt, engine::ResMut<ChangedFlags> out) {
        out.write().context.push_back(context.is_changed());
        out.write().real.push_back(real.is_changed());
        out.write().virt.push_back(virt.is_changed());
    });
    app.add_systems(engine::FixedUpdate, [](engine::Res<Time<>> context, engine::Res<Time<engine::Fixed>> fixed,
                                            engine::ResMut<ChangedFlags> out) {
        out.write().fixed_context.push_back(context.is_changed());
        out.write().fixed.push_back(fixed.is_changed());
    });
    updates(4);
    const auto& flags = app.world().resource<ChangedFlags>();
    EXPECT_EQ(flags.context, std::vector<bool>(4, true));
    EXPECT_EQ(flags.real, std::vector<bool>(4, true));
    EXPECT_EQ(flags.virt, std::vector<bool>(4, true));
    EXPECT_EQ(flags.fixed_context, std::vector<bool>(2, true));
    EXPECT_EQ(flags.fixed, std::vector<bool>(2, true));

    // Paused, the virtual clock changes once (its delta drops to zero), then stands still; real time goes on.
    virt().pause();
    updates(3);
    EXPECT_EQ(std::vector<bool>(flags.virt.begin() + 4, flags.virt.end()), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(std::vector<bool>(flags.context.begin() + 4, flags.context.end()),
              (std::vector<bool>{true, false, false}));
    EXPECT_EQ(std::vector<bool>(flags.real.begin() + 4, flags.real.end()), std::vector<bool>(3, true));
}

TEST_F(TimeTest, AManualDurationMovesTheRealUpdateInstantsOnFromStartUp) {
    engine::Instant startup = *real().context().startup;
    updates(3);
    EXPECT_EQ(real().context().first_update, startup + kFrame);
    EXPECT_EQ(real().context().last_update, startup + kFrame * 3);
}

struct ScaleCase {
    const char* name;
    Duration update;
    double speed;
    Duration virtual_delta;
    int fixed_steps_per_update;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class VirtualScaling : public TimeTest, public ::testing::WithParamInterface<ScaleCase> {};

// The largest step clamps the real delta first; the relative speed then scales what is left.
TEST_P(VirtualScaling, ClampThenScale) {
    app.insert_resource(engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{GetParam().update}});
    virt().set_relative_speed(GetParam().speed);
    app.update();
    EXPECT_EQ(real().delta(), GetParam().update);
    EXPECT_EQ(virt().delta(), GetParam().virtual_delta);
    EXPECT_EQ(seen().fixed_steps, GetParam().fixed_steps_per_update);
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualScaling,
                         ::testing::Values(ScaleCase{"normal", kFrame, 1.0, kFrame, 0},
                                           ScaleCase{"double_speed", kFrame, 2.0, Duration(33'333'334), 1},
                                           ScaleCase{"stopped", kFrame, 0.0, Duration(0), 0},
                                           ScaleCase{"clamped", Duration(100'000'000), 1.0, kLargestStep, 2},
                                           ScaleCase{"clamped_then_doubled", Duration(100'000'000), 2.0,
                                                     kLargestStep * 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeTest, ElapsedWrapsAtTheWrapPeriod) {
    virt().set_wrap_period(std::chrono::milliseconds(50));
    updates(4);
    EXPECT_EQ(virt().elapsed(), kFrame * 4);
    EXPECT_EQ(virt().elapsed_wrapped(), kFrame * 4 - std::chrono::milliseconds(50));
    EXPECT_EQ(seen().frame_wrapped, kFrame * 4 - std::chrono::milliseconds(50));
    EXPECT_EQ(virt().wrap_period(), std::chrono::milliseconds(50));
}

TEST_F(TimeTest, AManualInstantEarlierThanThePreviousOneDoesNotRunTheClocksBackwards) {
    auto start = std::chrono::steady_clock::now();
    for (auto at : {start, start + std::chrono::seconds(1), start + std::chrono::milliseconds(500)}) {
        app.insert_resource(engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualInstant{at}});
        app.update();
    }
    EXPECT_EQ(real().elapsed(), std::chrono::seconds(1));
    EXPECT_EQ(virt().elapsed(), kLargestStep) << "the one-second update was clamped to the largest step";
    EXPECT_EQ(virt().delta(), Duration(0));
}

struct RefusedCase {
    const char* name;
    std::function<void(Time<engine::Fixed>&, Time<engine::Virtual>&)> set;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedSettings : public TimeTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused setting leaves the clocks as they were, and they keep running normally.
TEST_P(RefusedSettings, KeepThePreviousValue) {
    GetParam().set(fixed(), virt());
    EXPECT_EQ(fixed().timestep(), kFixedStep);
    EXPECT_EQ(virt().max_delta(), kLargestStep);
    EXPECT_EQ(virt().relative_speed(), 1.0);
    updates(2);
    EXPECT_EQ(seen().fixed_steps, 1);
    EXPECT_EQ(virt().elapsed(), kFrame * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSettings,
    ::testing::Values(
        RefusedCase{"zero_hertz", [](auto& fixed, auto&) { fixed.set_timestep_hz(0.0); }},
        RefusedCase{"negative_seconds", [](auto& fixed, auto&) { fixed.set_timestep_seconds(-1.0); }},
        RefusedCase{"nan_seconds",
                    [](auto& fixed, auto&) { fixed.set_timestep_seconds(std::numeric_limits<double>::quiet_NaN()); }},
        RefusedCase{"seconds_beyond_range", [](auto& fixed, auto&) { fixed.set_timestep_seconds(1e12); }},
        RefusedCase{"zero_step", [](auto& fixed, auto&) { fixed.set_timestep(Duration(0)); }},
        RefusedCase{"negative_speed", [](auto&, auto& virt) { virt.set_relative_speed(-1.0); }},
        RefusedCase{"infinite_speed",
                    [](auto&, auto& virt) { virt.set_relative_speed(std::numeric_limits<double>::infinity()); }},
        RefusedCase{"negative_largest_step", [](auto&, auto& virt) { virt.set_max_delta(Duration(-5)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
