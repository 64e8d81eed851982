#include <gtest/gtest.h>

#include "engine/app/state.hpp"
#include "engine/app/time.hpp"
#include "engine/render/render_world.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game/program_schedules/program_schedules.hpp"
#include "testing/harness/headless_app.hpp"
#include "zoo-state/program_system_sets/program_system_sets.hpp"

namespace {

using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_zoo_state::program_system_sets::FramePhaseSet;
using kelvane_zoo_state::program_system_sets::SimulationStepSet;

struct Trace {
    std::vector<std::string> entries;
};
struct Marker {};

class ProgramSchedules : public ::testing::Test {
protected:
    ProgramSchedules() {
        auto& app = h.app();
        kelvane_game_assets::application_lifecycle::register_game_phase(app);
        kelvane_game::program_schedules::configure_program_system_sets(app);
        app.init_resource<Trace>();
        // One fixed step per update.
        h.world().resource<engine::Time<engine::Fixed>>().set_timestep(
            engine::Duration(kelvane_testing::harness::kHeadlessFrameNs));
    }
    template <class S>
    void trace_in(const engine::ScheduleLabel& label, S set, std::string name) {
        h.app().add_systems(
            label, engine::system([name](engine::ResMut<Trace> t) { t.write().entries.push_back(name); }).in_set(set));
    }
    void enter(GamePhase phase) {
        h.world().resource<engine::NextState<GamePhase>>().set(phase);
        h.update();
        h.world().resource<Trace>().entries.clear();
    }
    std::vector<std::string>& trace() { return h.world().resource<Trace>().entries; }

    kelvane_testing::harness::HeadlessApp h;
};

TEST_F(ProgramSchedules, FramePhasesRunInChainOrderWhateverTheDeclarationOrder) {
    trace_in(engine::Update, FramePhaseSet::Diagnostics, "diagnostics");
    trace_in(engine::Update, FramePhaseSet::Presentation, "presentation");
    trace_in(engine::Update, FramePhaseSet::Ui, "ui");
    trace_in(engine::Update, FramePhaseSet::Intent, "intent");
    trace_in(engine::Update, FramePhaseSet::Input, "input");
    h.update();
    EXPECT_EQ(trace(), (std::vector<std::string>{"input", "intent", "ui", "presentation", "diagnostics"}));
}

TEST_F(ProgramSchedules, AnEntitySpawnedInIntentIsVisibleToUiInTheSameFrame) {
    h.app().add_systems(engine::Update,
                        engine::system([](engine::Commands c) { c.spawn(Marker{}); }).in_set(FramePhaseSet::Intent));
    h.app().add_systems(engine::Update, engine::system([](engine::Query<const Marker&> q, engine::ResMut<Trace> t) {
                                            t.write().entries.push_back(std::to_string(q.count()));
                                        }).in_set(FramePhaseSet::Ui));
    h.update();
    EXPECT_EQ(trace(), (std::vector<std::string>{"1"}));
}

TEST_F(ProgramSchedules, TheSimulationChainRunsOnlyInGameAndUnpaused) {
    trace_in(engine::FixedUpdate, SimulationStepSet::Cleanup, "cleanup");
    trace_in(engine::FixedUpdate, SimulationStepSet::Economy, "economy");
    trace_in(engine::FixedUpdate, SimulationStepSet::Act, "act");
    trace_in(engine::FixedUpdate, SimulationStepSet::Navigate, "navigate");
    trace_in(engine::FixedUpdate, SimulationStepSet::Think, "think");
    trace_in(engine::FixedUpdate, SimulationStepSet::Clock, "clock");
    h.app().add_systems(engine::FixedUpdate, [](engine::ResMut<Trace> t) { t.write().entries.push_back("outside"); });
    const std::vector<std::string> chain = {"clock", "think", "navigate", "act", "economy", "cleanup"};

    struct Case {
        GamePhase phase;
        std::optional<bool> paused;  // empty: SimulationControl missing
        bool chain_runs;
    };
    const Case cases[] = {
        {GamePhase::Boot, false, false},          {GamePhase::MainMenu, false, false},
        {GamePhase::MapSelection, false, false},  {GamePhase::Loading, false, false},
        {GamePhase::InGame, std::nullopt, false}, {GamePhase::InGame, true, false},
        {GamePhase::InGame, false, true},
    };
    for (const auto& c : cases) {
        if (c.paused)
            h.world().insert_resource(SimulationControl{*c.paused, std::nullopt, 0});
        else
            h.world().remove_resource<SimulationControl>();
        enter(c.phase);
        h.update();
        auto got = trace();
        std::erase(got, "outside");
        EXPECT_EQ(got, c.chain_runs ? chain : std::vector<std::string>{}) << "phase " << engine::enum_name(c.phase);
        EXPECT_EQ(std::count(trace().begin(), trace().end(), "outside"), 1) << "systems outside the chain run always";
    }
}

TEST_F(ProgramSchedules, ClearingThePauseLetsTheNextStepRunTheWholeChain) {
    trace_in(engine::FixedUpdate, SimulationStepSet::Clock, "clock");
    h.world().insert_resource(SimulationControl{true, std::nullopt, 0});
    enter(GamePhase::InGame);
    h.update();
    EXPECT_TRUE(trace().empty());
    h.world().resource<SimulationControl>().paused = false;
    h.update();
    EXPECT_EQ(trace(), (std::vector<std::string>{"clock"}));
}

TEST(ProgramSchedulesExecutors, GameplaySchedulesApplyCommandsAtTheEndOfEachRunAndExtractKeepsThemPending) {
    engine::App app;
    app.insert_sub_app(engine::kRenderApp, engine::SubApp{});
    kelvane_game::program_schedules::install_single_threaded_executors(app);
    for (const auto& label :
         {engine::First, engine::PreUpdate, engine::Update, engine::PostUpdate, engine::Last, engine::FixedFirst,
          engine::FixedPreUpdate, engine::FixedUpdate, engine::FixedPostUpdate, engine::FixedLast}) {
        EXPECT_EQ(app.schedule(label).executor_kind(), engine::ExecutorKind::SingleThreaded) << label.name;
        EXPECT_TRUE(app.schedule(label).apply_final_deferred()) << label.name;
    }
    engine::SubApp& render = app.sub_app(engine::kRenderApp);
    for (const auto& label : {engine::Render, engine::RenderGraph, engine::Core3d, engine::Core2d}) {
        EXPECT_EQ(render.schedule(label).executor_kind(), engine::ExecutorKind::SingleThreaded) << label.name;
        EXPECT_TRUE(render.schedule(label).apply_final_deferred()) << label.name;
    }
    EXPECT_FALSE(render.schedule(engine::ExtractSchedule).apply_final_deferred());
}

TEST(ProgramSchedulesExecutorsDeathTest, AMissingRenderWorldStopsStartUp) {
    EXPECT_DEATH(
        {
            engine::App app;
            kelvane_game::program_schedules::install_single_threaded_executors(app);
        },
        "sub-application render does not exist");
}

}  // namespace
