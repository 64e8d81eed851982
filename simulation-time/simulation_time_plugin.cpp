#include "simulation-time/simulation_time_plugin.hpp"

#include "engine/app/state.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "simulation-time/simulation_control_application/pause_requests_from_actions.hpp"
#include "simulation-time/simulation_control_application/paused_state_presentation.hpp"
#include "simulation-time/simulation_control_application/simulation_control_application.hpp"
#include "simulation-time/simulation_control_application/temporary_simulation_pause.hpp"
#include "simulation-time/simulation_control_application/zoo_date_text.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_world_lifecycle/simulation_time_world_lifecycle.hpp"
#include "simulation-time/simulation_time_world_lifecycle/zoo_calendar_advance.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"
#include "world-state/world_spawn/world_load_stage_set.hpp"
#include "zoo-state/program_system_sets/program_system_sets.hpp"
#include "zoo-state/program_system_sets/shared_zoo_system_sets.hpp"

namespace kelvane_simulation_time {

using namespace simulation_control_application;
using namespace simulation_time_world_lifecycle;
using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_world_state::world_spawn::WorldLoadStageSet;
using kelvane_zoo_state::program_system_sets::FramePhaseSet;
using kelvane_zoo_state::program_system_sets::ShellNavigationAfterSettings;
using kelvane_zoo_state::program_system_sets::SimulationStepSet;
using kelvane_zoo_state::program_system_sets::UiPipelineSet;
namespace clock = kelvane_world_state::simulation_time;

void SimulationTimePlugin::build(engine::App& app) {
    if (!app.world().contains_resource<simulation_speed_override::SimulationSpeedOverride>())
        app.insert_resource(simulation_speed_override::read_simulation_speed_override());

    app.add_systems(engine::Update, engine::system(initialize_world_simulation_time)
                                        .in_set(WorldLoadStageSet::InitializeClock)
                                        .in_set(FramePhaseSet::Intent)
                                        .run_if(engine::in_state(GamePhase::Loading)));
    // A zoo that reached the game without its clock would otherwise stand still unnoticed.
    app.add_systems(engine::Update,
                    engine::system(initialize_late_world_simulation_time)
                        .in_set(FramePhaseSet::Intent)
                        .run_if(engine::in_state(GamePhase::InGame) && !engine::resource_exists<clock::ZooClock>()));

    app.add_message<clock::SetSimulationSpeed>()
        .add_message<clock::SimulationPauseRequest>()
        .add_message<clock::SimulationControlChanged>()
        .add_message<clock::ZooDayAdvanced>()
        .add_message<clock::ZooYearAdvanced>();

    app.configure_sets(engine::FixedUpdate,
                       engine::sets(SimulationStepSet::Clock, SimulationStepSet::Think, SimulationStepSet::Navigate,
                                    SimulationStepSet::Act, SimulationStepSet::Economy, SimulationStepSet::Cleanup)
                           .chain());

    const auto control_exists = [] { return engine::resource_exists<clock::SimulationControl>(); };
    app.add_systems(engine::Update, engine::system(apply_simulation_control_requests)
                                        .in_set(FramePhaseSet::Intent)
                                        .after(initialize_world_simulation_time)
                                        .after(initialize_late_world_simulation_time)
                                        .after(ShellNavigationAfterSettings{})
                                        .run_if(control_exists()));
    app.add_systems(engine::Update, engine::system(request_pause_toggle_from_action)
                                        .in_set(FramePhaseSet::Intent)
                                        .before(apply_simulation_control_requests));
    app.add_systems(engine::Update, engine::system(apply_authored_ui_temporary_pause)
                                        .in_set(FramePhaseSet::Ui)
                                        .after(UiPipelineSet::Notifications)
                                        .run_if(control_exists()));
    app.add_systems(
        engine::Update,
        engine::systems(engine::system(project_zoo_date_text).run_if(engine::resource_exists<clock::ZooCalendar>()),
                        engine::system(project_simulation_paused_visibility)
                            .after(apply_authored_ui_temporary_pause)
                            .run_if(control_exists()))
            .in_set(FramePhaseSet::Ui)
            .run_if(engine::in_state(GamePhase::InGame)));
    app.add_systems(engine::FixedUpdate, engine::system(advance_zoo_calendar)
                                             .in_set(SimulationStepSet::Clock)
                                             .run_if(engine::in_state(GamePhase::InGame))
                                             .run_if(clock::simulation_is_running));

    app.add_systems(engine::OnExit(GamePhase::InGame), remove_simulation_time_resources);
}

}  // namespace kelvane_simulation_time
