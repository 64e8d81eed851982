#include "game/kelvane_game_plugin_group/kelvane_game_plugin_group.hpp"

#include "animals/animal_behavior/animal_behavior_execution_plugin.hpp"
#include "animals/animal_health/animal_health_plugin.hpp"
#include "animals/animal_lifecycle/animal_lifecycle_plugin.hpp"
#include "animals/animal_welfare/animal_welfare_plugin.hpp"
#include "animals/feeding/feeding_plugin.hpp"
#include "aquatic/aquatic/aquatic_plugin.hpp"
#include "audio/audio/audio_plugin.hpp"
#include "construction/construction/construction_plugin.hpp"
#include "construction/placement/object_placement_plugin.hpp"
#include "construction/topology/topology_plugin.hpp"
#include "economy/economy/economy_plugin.hpp"
#include "environment/environment_plugin.hpp"
#include "extinct-animals/extinct_animals/extinct_animals_plugin.hpp"
#include "information/information_plugin.hpp"
#include "navigation/habitat/habitat_plugin.hpp"
#include "navigation/locomotion/locomotion_plugin.hpp"
#include "photos/photos_plugin.hpp"
#include "player-controls/camera/zoo_camera_plugin.hpp"
#include "player-controls/immersive_modes/immersive_modes_plugin.hpp"
#include "player-controls/input/game_input_plugin.hpp"
#include "progression/progression/progression_plugin.hpp"
#include "session/mod_manager/mod_manager_plugin.hpp"
#include "session/persistence/persistence_plugin.hpp"
#include "session/scenario/scenario_plugin.hpp"
#include "session/shell/shell_plugin.hpp"
#include "settings/settings_plugin.hpp"
#include "shows/shows/shows_plugin.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "staff-requests/staff_request_runtime_plugin.hpp"
#include "terrain/terrain/terrain_plugin.hpp"
#include "transport/transport_tours/transport_tours_plugin.hpp"
#include "ui/game_ui_plugin.hpp"
#include "visitors/donations/guest_donation_decision_and_payment_plugin.hpp"
#include "visitors/guests/guests_plugin.hpp"
#include "world/animation_graph/animation_graph_plugin.hpp"
#include "world/animation_playback/animation_playback_plugin.hpp"
#include "world/model_render/model_render_plugin.hpp"
#include "world/physics/zoo_physics_plugin.hpp"
#include "world/world_spawn/world_spawn_plugin.hpp"
#include "zoo-staff/maintenance/maintenance_plugin.hpp"
#include "zoo-staff/staff/staff_plugin.hpp"

namespace kelvane_game::kelvane_game_plugin_group {

engine::PluginGroupBuilder KelvaneGamePluginGroup::build() {
    engine::PluginGroupBuilder group("kelvane_game::kelvane_game_plugin_group::KelvaneGamePluginGroup");
    group.add(kelvane_player_controls::input::GameInputPlugin{})
        .add(kelvane_simulation_time::SimulationTimePlugin{})
        .add(kelvane_session::persistence::PersistencePlugin{})
        .add(kelvane_ui::GameUiPlugin{})
        .add(kelvane_session::mod_manager::ModManagerPlugin{})
        .add(kelvane_session::shell::ShellPlugin{})
        .add(kelvane_world::world_spawn::WorldSpawnPlugin{})
        .add(kelvane_world::animation_graph::AnimationGraphPlugin{})
        .add(kelvane_world::animation_playback::AnimationPlaybackPlugin{})
        .add(kelvane_world::model_render::ModelRenderPlugin{})
        .add(kelvane_terrain::terrain::TerrainPlugin{})
        .add(kelvane_construction::topology::TopologyPlugin{})
        .add(kelvane_navigation::habitat::HabitatPlugin{})
        .add(kelvane_world::physics::ZooPhysicsPlugin{})
        .add(kelvane_navigation::locomotion::LocomotionPlugin{})
        .add(kelvane_player_controls::camera::ZooCameraPlugin{})
        .add(kelvane_construction::construction::ConstructionPlugin{})
        .add(kelvane_construction::placement::ObjectPlacementPlugin{})
        .add(kelvane_economy::economy::EconomyPlugin{})
        .add(kelvane_animals::animal_lifecycle::AnimalLifecyclePlugin{})
        .add(kelvane_animals::animal_welfare::AnimalWelfarePlugin{})
        .add(kelvane_animals::feeding::FeedingPlugin{})
        .add(kelvane_animals::animal_behavior::AnimalBehaviorExecutionPlugin{})
        .add(kelvane_animals::animal_health::AnimalHealthPlugin{})
        .add(kelvane_visitors::guests::GuestsPlugin{})
        .add(kelvane_visitors::donations::GuestDonationDecisionAndPaymentPlugin{})
        .add(kelvane_zoo_staff::staff::StaffPlugin{})
        .add(kelvane_staff_requests::StaffRequestRuntimePlugin{})
        .add(kelvane_information::InformationPlugin{})
        .add(kelvane_progression::progression::ProgressionPlugin{})
        .add(kelvane_session::scenario::ScenarioPlugin{})
        .add(kelvane_aquatic::aquatic::AquaticPlugin{})
        .add(kelvane_audio::audio::AudioPlugin{})
        .add(kelvane_shows::shows::ShowsPlugin{})
        .add(kelvane_transport::transport_tours::TransportToursPlugin{})
        .add(kelvane_photos::PhotosPlugin{})
        .add(kelvane_extinct_animals::extinct_animals::ExtinctAnimalsPlugin{})
        .add(kelvane_player_controls::immersive_modes::ImmersiveModesPlugin{})
        .add(kelvane_environment::EnvironmentPlugin{})
        .add(kelvane_settings::SettingsPlugin{})
        .add(kelvane_zoo_staff::maintenance::MaintenancePlugin{});
    return group;
}

}  // namespace kelvane_game::kelvane_game_plugin_group
