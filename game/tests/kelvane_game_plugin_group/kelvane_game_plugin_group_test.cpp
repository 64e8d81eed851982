#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/default_plugins/default_plugins.hpp"
#include "engine/input/sdl_gamepad.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/window/sdl_window_plugin.hpp"
#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"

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

// The engine plugins and the installation the groups build on, as the application builder adds them first.
void add_engine_plugins(engine::App& app) {
    static kelvane_testing::files::TempDir archives;
    std::vector<std::filesystem::path> paths;
    for (const char* name : {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk"})
        paths.push_back(
            kelvane_testing::archives::ZipBuilder().add_stored("config/a.xml", "<a/>").write(archives, name));
    auto registered = kelvane_game_assets::asset_source::register_archive_asset_source(paths);
    ASSERT_TRUE(registered.has_value());
    engine::register_asset_source(app, engine::AssetSourceId(), std::move(registered->builder));
    app.insert_resource(std::move(registered->source));
    engine::RenderSettings render;
    render.headless = true;
    app.add_plugins(
        engine::DefaultPlugins{}.build().disable<engine::SdlWindowPlugin>().disable<engine::GamepadPlugin>().set(
            engine::RenderPlugin(render)));
}

// The names added after the engine's own plugins.
std::vector<std::string> names_added_by(engine::App& app, std::size_t engine_plugins) {
    auto names = app.plugin_names();
    return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(engine_plugins), names.end());
}

TEST(PluginGroups, AddEveryMemberInItsFixedOrderUnderItsTypePath) {
    engine::App assets;
    add_engine_plugins(assets);
    std::size_t engine_plugins = assets.plugin_names().size();
    assets.add_plugins(kelvane_game_assets::kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup{});
    EXPECT_EQ(names_added_by(assets, engine_plugins), kAssetPlugins);

    engine::App game;
    add_engine_plugins(game);
    engine_plugins = game.plugin_names().size();
    game.add_plugins(kelvane_game::kelvane_game_plugin_group::KelvaneGamePluginGroup{});
    EXPECT_EQ(names_added_by(game, engine_plugins), kGamePlugins);
}

TEST(PluginGroupsDeathTest, AMemberAlreadyInTheApplicationStopsStartUpNamingIt) {
    EXPECT_DEATH(
        {
            engine::App app;
            add_engine_plugins(app);
            app.add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
            app.add_plugins(kelvane_game::kelvane_game_plugin_group::KelvaneGamePluginGroup{});
        },
        "plugin kelvane_simulation_time::SimulationTimePlugin was already added");
}

}  // namespace
