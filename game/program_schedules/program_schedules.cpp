#include "game/program_schedules/program_schedules.hpp"

#include "engine/app/state.hpp"
#include "engine/render/render_world.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "zoo-state/program_system_sets/program_system_sets.hpp"

namespace kelvane_game::program_schedules {

using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_zoo_state::program_system_sets::FramePhaseSet;
using kelvane_zoo_state::program_system_sets::SimulationStepSet;

bool simulation_not_paused(engine::OptRes<SimulationControl> control) {
    return control && !control->paused;
}

void configure_program_system_sets(engine::App& app) {
    app.configure_sets(engine::Update, engine::sets(FramePhaseSet::Input, FramePhaseSet::Intent, FramePhaseSet::Ui,
                                                    FramePhaseSet::Presentation, FramePhaseSet::Diagnostics)
                                           .chain());
    app.configure_sets(engine::FixedUpdate,
                       engine::sets(SimulationStepSet::Clock, SimulationStepSet::Think, SimulationStepSet::Navigate,
                                    SimulationStepSet::Act, SimulationStepSet::Economy, SimulationStepSet::Cleanup)
                           .chain()
                           .run_if(engine::in_state(GamePhase::InGame))
                           .run_if(simulation_not_paused));
}

void install_single_threaded_executors(engine::App& app) {
    const engine::ScheduleLabel main_world[] = {
        engine::First,      engine::PreUpdate,      engine::Update,      engine::PostUpdate,      engine::Last,
        engine::FixedFirst, engine::FixedPreUpdate, engine::FixedUpdate, engine::FixedPostUpdate, engine::FixedLast,
    };
    for (const auto& label : main_world) {
        engine::Schedule& schedule = app.schedule(label);
        schedule.set_executor_kind(engine::ExecutorKind::SingleThreaded);
        schedule.set_apply_final_deferred(true);
    }
    // The render world must exist by now; its extract schedule keeps its commands pending for Render to apply.
    engine::SubApp& render = app.sub_app(engine::kRenderApp);
    const engine::ScheduleLabel render_world[] = {engine::ExtractSchedule, engine::Render, engine::RenderGraph,
                                                  engine::Core3d, engine::Core2d};
    for (const auto& label : render_world) {
        engine::Schedule& schedule = render.schedule(label);
        schedule.set_executor_kind(engine::ExecutorKind::SingleThreaded);
        schedule.set_apply_final_deferred(!(label == engine::ExtractSchedule));
    }
}

}  // namespace kelvane_game::program_schedules
