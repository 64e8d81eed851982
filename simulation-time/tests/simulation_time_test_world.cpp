#include "simulation-time/tests/simulation_time_test_world.hpp"

#include "engine/asset/memory_source.hpp"
#include "game-assets/localization/localization_precedence_index.hpp"
#include "interface-state/input/input_types.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"
#include "world-state/world_spawn/world_load_stage_set.hpp"
#include "zoo-state/program_system_sets/program_system_sets.hpp"
#include "zoo-state/program_system_sets/shared_zoo_system_sets.hpp"

namespace kelvane_simulation_time::testing {

void add_simulation_time_neighbours(engine::App& a) {
    using namespace kelvane_zoo_state::program_system_sets;
    using kelvane_world_state::world_spawn::WorldLoadStageSet;
    // The set chains as the application builder and the interface, shell and world spawn plugins configure them.
    a.configure_sets(engine::Update, engine::sets(FramePhaseSet::Input, FramePhaseSet::Intent, FramePhaseSet::Ui,
                                                  FramePhaseSet::Presentation, FramePhaseSet::Diagnostics)
                                         .chain());
    a.configure_sets(engine::FixedUpdate,
                     engine::sets(SimulationStepSet::Clock, SimulationStepSet::Think, SimulationStepSet::Navigate,
                                  SimulationStepSet::Act, SimulationStepSet::Economy, SimulationStepSet::Cleanup)
                         .chain()
                         .run_if(engine::in_state(GamePhase::InGame))
                         .run_if(kelvane_world_state::simulation_time::simulation_is_running));
    a.configure_sets(engine::Update,
                     engine::sets(UiPipelineSet::Projection, UiPipelineSet::DomainProjection,
                                  UiPipelineSet::Interaction, UiPipelineSet::Routing, UiPipelineSet::Commands,
                                  UiPipelineSet::Behavior, UiPipelineSet::Notifications)
                         .chain()
                         .in_set(FramePhaseSet::Ui));
    a.configure_sets(engine::Update, engine::sets(ShellNavigationAfterSettings{}).in_set(FramePhaseSet::Intent));
    a.configure_sets(engine::Update, engine::sets(WorldLoadStageSet::Accept, WorldLoadStageSet::InitializeClock,
                                                  WorldLoadStageSet::HydrateTerrain)
                                         .chain());
    engine::init_asset<WorldScenarioDocumentAsset>(a);
    // Registered by the localisation and game input plugins in the game.
    engine::init_asset<kelvane_game_assets::localization::LocalizationAsset>(a);
    a.init_resource<kelvane_game_assets::localization::LocalizationPrecedenceIndex>();
    a.add_message<kelvane_interface_state::input::ActionRequest>();
}

SimulationTimeWorld::SimulationTimeWorld() {
    engine::App& a = h.app();
    engine::register_asset_source(a, engine::AssetSourceId(), engine::MemoryAssetSource{}.builder());
    a.add_plugins(engine::AssetPlugin{});
    kelvane_game_assets::application_lifecycle::register_game_phase(a);
    add_simulation_time_neighbours(a);
    engine::init_asset<WorldDefinitionAsset>(a);
    a.init_resource<WorldDefinitions>();
}

void SimulationTimeWorld::set_timing(std::optional<SimulationTimingDefinition> t) {
    auto& documents = world().resource<engine::Assets<WorldDefinitionAsset>>();
    auto& set = world().resource<WorldDefinitions>();
    if (!t) {
        set.document_handles.clear();
        set.singleton_index.clear();
        return;
    }
    if (!document_.is_strong()) {
        WorldDefinitionAsset document;
        document.simulation_timing = *t;
        document_ = documents.add(std::move(document));
    } else {
        documents.get_mut(document_.id())->simulation_timing = *t;
    }
    set.document_handles = {document_};
    set.singleton_index[6] = document_;
    set.set_ready = true;
}

void SimulationTimeWorld::add_scenario(std::vector<StartingZooTimeRecord> records) {
    scenarios_.push_back(world().resource<engine::Assets<WorldScenarioDocumentAsset>>().add(
        WorldScenarioDocumentAsset{std::move(records)}));
}

engine::Entity spawn_selected_world(engine::World& world, const Id& start, const Id& requested, const Id& profile) {
    kelvane_world_state::world_spawn::SelectedWorldIdentity identity;
    identity.requested = requested;
    identity.map = requested;
    identity.start = start;
    identity.profile = profile;
    return world.spawn(identity);
}

engine::Entity SimulationTimeWorld::select_world(const Id& start, const Id& requested, const Id& profile) {
    return spawn_selected_world(world(), start, requested, profile);
}

void SimulationTimeWorld::enter(GamePhase phase) {
    world().resource<engine::NextState<GamePhase>>().set(phase);
    h.update();
}

}  // namespace kelvane_simulation_time::testing
