#include <gtest/gtest.h>

#include "game-assets/kelvane_asset_loading_plugin_group/kelvane_asset_loading_plugin_group.hpp"
#include "game/kelvane_game_plugin_group/kelvane_game_plugin_group.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "zoo-staff/maintenance/maintenance_plugin.hpp"

namespace {

const std::vector<std::string> kGamePlugins = {
    "kelvane_player_controls::input::GameInputPlugin",
    "kelvane_simulation_time::SimulationTimePlugin",
    "kelvane_session::persistence::PersistencePlugin",
    "kelvane_ui::GameUiPlugin",
    "kelvane_session::mod_manager::ModManagerPlugin",
    "kelvane_session::shell::ShellPlugin",
    "kelvane_world::world_spawn::WorldSpawnPlugin",
    "kelvane_world::animation_graph::AnimationGraphPlugin",
    "kelvane_world::animation_playback::AnimationPlaybackPlugin",
    "kelvane_world::model_render::ModelRenderPlugin",
    "kelvane_terrain::terrain::TerrainPlugin",
    "kelvane_construction::topology::TopologyPlugin",
    "kelvane_navigation::habitat::HabitatPlugin",
    "kelvane_world::physics::ZooPhysicsPlugin",
    "kelvane_navigation::locomotion::LocomotionPlugin",
    "kelvane_player_controls::camera::ZooCameraPlugin",
    "kelvane_construction::construction::ConstructionPlugin",
    "kelvane_construction::placement::ObjectPlacementPlugin",
    "kelvane_economy::economy::EconomyPlugin",
    "kelvane_animals::animal_lifecycle::AnimalLifecyclePlugin",
    "kelvane_animals::animal_welfare::AnimalWelfarePlugin",
    "kelvane_animals::feeding::FeedingPlugin",
    "kelvane_animals::animal_behavior::AnimalBehaviorExecutionPlugin",
    "kelvane_animals::animal_health::AnimalHealthPlugin",
    "kelvane_visitors::guests::GuestsPlugin",
    "kelvane_visitors::donations::GuestDonationDecisionAndPaymentPlugin",
    "kelvane_zoo_staff::staff::StaffPlugin",
    "kelvane_staff_requests::StaffRequestRuntimePlugin",
    "kelvane_information::InformationPlugin",
    "kelvane_progression::progression::ProgressionPlugin",
    "kelvane_session::scenario::ScenarioPlugin",
    "kelvane_aquatic::aquatic::AquaticPlugin",
    "kelvane_audio::audio::AudioPlugin",
    "kelvane_shows::shows::ShowsPlugin",
    "kelvane_transport::transport_tours::TransportToursPlugin",
    "kelvane_photos::PhotosPlugin",
    "kelvane_extinct_animals::extinct_animals::ExtinctAnimalsPlugin",
    "kelvane_player_controls::immersive_modes::ImmersiveModesPlugin",
    "kelvane_environment::EnvironmentPlugin",
    "kelvane_settings::SettingsPlugin",
    "kelvane_zoo_staff::maintenance::MaintenancePlugin",
};

const std::vector<std::string> kAssetPlugins = {
    "kelvane_game_assets::animation::AnimationAssetLoadingPlugin",
    "kelvane_game_assets::audio::AudioAssetPlugin",
    "kelvane_game_assets::behavior::BehaviorDocumentAssetPlugin",
    "kelvane_game_assets::effect::ParticleEffectAssetAndRuntimePlugin",
    "kelvane_game_assets::localization::LocalizationAssetPlugin",
    "kelvane_game_assets::lua_script::LuaScriptAssetLoadingPlugin",
    "kelvane_game_assets::material::MaterialAssetPlugin",
    "kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetPlugin",
    "kelvane_game_assets::scene_prefab::ScenePrefabAssetPlugin",
    "kelvane_game_assets::species::SpeciesAssetPlugin",
    "kelvane_game_assets::terrain::TerrainAssetPlugin",
    "kelvane_game_assets::world_definitions::WorldDefinitionAssetPlugin",
    "kelvane_game_assets::world_scenario::WorldScenarioDocumentAssetPlugin",
    "kelvane_game_assets::ui_document::UiDocumentAssetPlugin",
    "kelvane_game_assets::texture::TextureAssetPlugin",
};

TEST(PluginGroups, AddEveryMemberInItsFixedOrderUnderItsTypePath) {
    engine::App game;
    game.add_plugins(kelvane_game::kelvane_game_plugin_group::KelvaneGamePluginGroup{});
    EXPECT_EQ(game.plugin_names(), kGamePlugins);

    engine::App assets;
    assets.add_plugins(kelvane_game_assets::kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup{});
    EXPECT_EQ(assets.plugin_names(), kAssetPlugins);
}

TEST(PluginGroupsDeathTest, AMemberAlreadyInTheApplicationStopsStartUpNamingIt) {
    EXPECT_DEATH(
        {
            engine::App app;
            app.add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
            app.add_plugins(kelvane_game::kelvane_game_plugin_group::KelvaneGamePluginGroup{});
        },
        "plugin kelvane_simulation_time::SimulationTimePlugin was already added");
}

}  // namespace
