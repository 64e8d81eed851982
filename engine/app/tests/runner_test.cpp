// Runners and the frame: the schedules of a frame in order, how a run ends, which exit wins, and
// sub-applications' extract and update.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/app/state.hpp"
#include "engine/app/tests/app_test_support.hpp"
#include "engine/app/time.hpp"

namespace {

struct Frames {
    int count = 0;
};

void count_frames(engine::ResMut<Frames> frames) {
    ++frames.write().count;
}

enum class Mode { A, B };

// Start-up once, then per frame: First, PreUpdate, the state step, the fixed loop (one step per frame here),
// Update, PostUpdate, Last.
TEST(Frame, RunsItsSchedulesInOrder) {
    using app_test::traced;
    engine::App app;
    app.init_resource<app_test::Trace>();
    app.add_plugins(engine::TimePlugin{}).add_plugins(engine::StatesPlugin{});
    app.insert_resource(
        engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{engine::Duration(33'333'334)}});
    app.world().resource<engine::Time<engine::Fixed>>().set_timestep(engine::Duration(33'333'333));
    app.init_state(Mode::A);
    app.add_systems(engine::OnEnter(Mode::A), traced("enter A"));
    app.add_systems(engine::OnExit(Mode::A), traced("exit A"));
    app.add_systems(engine::OnEnter(Mode::B), traced("enter B"));
    for (const engine::ScheduleLabel* label :
         {&engine::PreStartup, &engine::Startup, &engine::PostStartup, &engine::First, &engine::PreUpdate,
          &engine::FixedFirst, &engine::FixedPreUpdate, &engine::FixedUpdate, &engine::FixedPostUpdate,
          &engine::FixedLast, &engine::PostUpdate, &engine::Last})
        app.add_systems(*label, traced(label->name));
    app.add_systems(engine::Update, engine::systems(traced("Update"), [](engine::ResMut<engine::NextState<Mode>> next) {
                        next.write().set(Mode::B);
                    }));

    app.update();
    EXPECT_EQ(app_test::take_trace(app.world()),
              (std::vector<std::string>{"enter A", "PreStartup", "Startup", "PostStartup", "First", "PreUpdate",
                                        "FixedFirst", "FixedPreUpdate", "FixedUpdate", "FixedPostUpdate", "FixedLast",
                                        "Update", "PostUpdate", "Last"}));
    app.update();
    EXPECT_EQ(
        app_test::take_trace(app.world()),
        (std::vector<std::string>{"First", "PreUpdate", "exit A", "enter B", "FixedFirst", "FixedPreUpdate",
                                  "FixedUpdate", "FixedPostUpdate", "FixedLast", "Update", "PostUpdate", "Last"}));
}

TEST(Runner, TheLoopEndsWhenASystemWritesAnExitAndReturnsIt) {
    engine::App app;
    app.init_resource<Frames>();
    app.add_plugins(engine::ScheduleRunnerPlugin::run_loop(engine::ScheduleRunnerPlugin::Duration(0)));
    app.add_systems(engine::Update, engine::systems(count_frames, [](engine::Res<Frames> frames,
                                                                     engine::MessageWriter<engine::AppExit> exit) {
                                        if (frames->count == 5)
                                            exit.write(engine::AppExit::error(7));
                                    }).chain());
    engine::AppExit result = app.run();
    EXPECT_EQ(result, engine::AppExit::error(7));
    EXPECT_EQ(app.world().resource<Frames>().count, 5);
}

// The headless set-up: the minimal group's looping runner, 60 updates per simulated second, a 30 Hz fixed step.
TEST(Runner, AHeadlessLoopWithTheMinimalPluginsCountsSixtyUpdatesPerSimulatedSecond) {
    struct FixedSteps {
        int count = 0;
    };
    engine::App app;
    app.add_plugins(engine::MinimalPlugins{});
    app.init_resource<Frames>().init_resource<FixedSteps>();
    app.insert_resource(
        engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{engine::Duration(16'666'667)}});
    app.world().resource<engine::Time<engine::Fixed>>().set_timestep_hz(30.0);
    app.add_systems(engine::FixedUpdate, [](engine::ResMut<FixedSteps> steps) { ++steps.write().count; });
    app.add_systems(engine::Update, engine::systems(count_frames, [](engine::Res<Frames> frames,
                                                                     engine::MessageWriter<engine::AppExit> exit) {
                                        if (frames->count == 60)
                                            exit.write(engine::AppExit::success());
                                    }).chain());

    EXPECT_EQ(app.run(), engine::AppExit::success());
    EXPECT_EQ(app.world().resource<Frames>().count, 60);
    EXPECT_EQ(app.world().resource<FixedSteps>().count, 30);
    EXPECT_EQ(app.world().resource<engine::Time<engine::Virtual>>().elapsed(), engine::Duration(1'000'000'020));
}

struct ExitCase {
    const char* name;
    std::vector<engine::AppExit> written;
    engine::AppExit result;
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitPriority : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitPriority, TheFirstErrorWinsOverSuccess) {
    engine::App app;
    app.add_plugins(engine::ScheduleRunnerPlugin::run_loop(engine::ScheduleRunnerPlugin::Duration(0)));
    for (engine::AppExit exit : GetParam().written)
        app.add_systems(engine::Update, [exit](engine::MessageWriter<engine::AppExit> out) { out.write(exit); });
    EXPECT_EQ(app.run(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitPriority,
    ::testing::Values(
        ExitCase{"success", {engine::AppExit::success()}, engine::AppExit::success()},
        ExitCase{
            "error_after_success", {engine::AppExit::success(), engine::AppExit::error(3)}, engine::AppExit::error(3)},
        ExitCase{
            "error_before_success", {engine::AppExit::error(4), engine::AppExit::success()}, engine::AppExit::error(4)},
        ExitCase{
            "first_of_two_errors", {engine::AppExit::error(2), engine::AppExit::error(5)}, engine::AppExit::error(2)},
        ExitCase{"error_code_zero_is_still_an_error", {engine::AppExit::error(0)}, engine::AppExit::error(1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, TheDefaultRunnerRunsOneUpdate) {
    engine::App app;
    app.init_resource<Frames>();
    app.add_systems(engine::Update, count_frames);
    EXPECT_EQ(app.run(), engine::AppExit::success());
    EXPECT_EQ(app.world().resource<Frames>().count, 1);
}

TEST(Runner, RunOnceRunsOneUpdateAndReportsItsExit) {
    engine::App app;
    app.init_resource<Frames>();
    app.add_plugins(engine::ScheduleRunnerPlugin::run_once());
    app.add_systems(engine::Update, count_frames);
    app.add_systems(engine::Update,
                    [](engine::MessageWriter<engine::AppExit> out) { out.write(engine::AppExit::error(9)); });
    EXPECT_EQ(app.run(), engine::AppExit::error(9));
    EXPECT_EQ(app.world().resource<Frames>().count, 1);
}

TEST(Runner, RunningASecondTimeReportsAnErrorWithoutUpdating) {
    engine::App app;
    app.init_resource<Frames>();
    app.add_systems(engine::Update, count_frames);
    app.run();
    EXPECT_TRUE(app.run().is_error());
    EXPECT_EQ(app.world().resource<Frames>().count, 1);
}

// ---- sub-applications ----------------------------------------------------------------------------------------

struct Extracted {
    int frames = 0;
};
struct SeenBySubApp {
    std::vector<int> values;
};

TEST(SubApps, ExtractRunsBeforeTheSubAppsUpdateEveryFrame) {
    const engine::ScheduleLabel render = engine::make_schedule_label<struct RenderTag>("Render");
    engine::App app;
    app.init_resource<Frames>();
    app.add_systems(engine::Update, count_frames);

    engine::SubApp sub;
    sub.world().init_resource<Extracted>();
    sub.world().init_resource<SeenBySubApp>();
    sub.set_extract([](engine::World& main, engine::World& world) {
        world.resource<Extracted>().frames = main.resource<Frames>().count;
    });
    sub.set_update_schedule(render);
    sub.add_systems(render, [](engine::Res<Extracted> extracted, engine::ResMut<SeenBySubApp> seen) {
        seen.write().values.push_back(extracted->frames);
    });
    app.insert_sub_app("render", std::move(sub));

    for (int i = 0; i < 3; ++i)
        app.update();
    EXPECT_EQ(app.sub_app("render").world().resource<SeenBySubApp>().values, (std::vector<int>{1, 2, 3}));
}

}  // namespace
