#include "game/app_builder/build_and_run_app.hpp"

#include <variant>

#include <fmt/format.h>

#include "engine/app/plugins.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/default_plugins/default_plugins.hpp"
#include "engine/input/sdl_gamepad.hpp"
#include "engine/picking/mesh_picking.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/window/sdl_window_plugin.hpp"
#include "engine/window/window_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "game-assets/kelvane_asset_loading_plugin_group/kelvane_asset_loading_plugin_group.hpp"
#include "game/app_builder/gltf_vertex_attributes.hpp"
#include "game/app_builder/user_data_folder.hpp"
#include "game/kelvane_game_plugin_group/kelvane_game_plugin_group.hpp"
#include "game/missing_game_content_screen/missing_game_content_screen.hpp"
#include "game/program_schedules/program_schedules.hpp"
#include "session/persistence/user_data_directory.hpp"
#include "verification/verification_journey_plugin.hpp"
#include "verification/verification_map_load/verification_map_load_plugin.hpp"

namespace kelvane_game::app_builder {

namespace {

using kelvane_verification::verification_options::VerificationJourneyRun;
using kelvane_verification::verification_options::VerificationMapLoadRun;
using kelvane_verification::verification_options::VerificationOptions;

constexpr engine::Duration kHeadlessFrame{16'666'667};
constexpr engine::Duration kInitialFixedStep{33'333'333};
constexpr engine::Duration kInitialLargestStep{66'666'667};

bool is_verification(const VerificationOptions& options) {
    return !std::holds_alternative<kelvane_verification::verification_options::VerificationNormalRun>(options.run);
}

bool is_windowed(const VerificationOptions& options) {
    if (const auto* journey = options.journey())
        return journey->windowed;
    return !options.map_load();
}

engine::Window game_window() {
    return engine::Window{.title = "Mirefold",
                          .resolution = engine::WindowResolution(1600, 900),
                          .present_mode = engine::PresentMode::AutoNoVsync};
}

// The engine's default plugins as the game configures them.
engine::PluginGroupBuilder configured_default_plugins(bool verification, bool windowed) {
    engine::WindowPlugin window;
    window.primary_window = game_window();
    if (verification)
        window.exit_condition = engine::ExitCondition::DontExit;

    engine::AssetPluginSettings assets;
    assets.watch_for_changes_override = true;

    engine::RenderSettings render;
    render.features.fill_mode_non_solid = true;
    render.headless = !windowed;

    auto group = engine::DefaultPlugins{}.build();
    group.set(gltf_plugin_with_custom_vertex_attributes())
        .set(std::move(window))
        .set(engine::AssetPlugin(assets))
        .set(engine::RenderPlugin(render));
    if (!windowed)
        group.disable<engine::SdlWindowPlugin>().disable<engine::GamepadPlugin>();
    return group;
}

}  // namespace

tl::expected<engine::App, BuildFailure> build_game_app(launch::DiscoveryOutcome discovery,
                                                       VerificationOptions options) {
    const bool verification = is_verification(options);
    const bool windowed = is_windowed(options);
    engine::App app;

    // The archives become the default asset source before the asset plugin is added.
    if (!discovery)
        return tl::unexpected(BuildFailure{discovery.error(), true});
    auto registered = kelvane_game_assets::asset_source::register_archive_asset_source(*discovery);
    if (!registered)
        return tl::unexpected(BuildFailure{launch::start_error_from_io(registered.error()), true});
    engine::register_asset_source(app, engine::AssetSourceId::default_source(), std::move(registered->builder));
    app.insert_resource(std::move(registered->source));

    std::filesystem::path user_data;
    if (verification) {
        user_data = verification_user_data_folder();
    } else {
        auto folder = roaming_user_data_folder();
        if (!folder)
            return tl::unexpected(BuildFailure{folder.error(), false});
        user_data = std::move(*folder);
    }
    app.insert_resource(kelvane_session::persistence::UserDataDirectory{user_data});

    app.add_plugins(configured_default_plugins(verification, windowed));
    if (!windowed) {
        app.insert_resource(engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{kHeadlessFrame}});
        app.add_plugins(engine::ScheduleRunnerPlugin::run_loop(engine::Duration(0)));
    }
    // Only marked entities are picked, and only meshes a camera shows.
    app.insert_resource(engine::MeshPickingSettings{.require_markers = true,
                                                    .ray_cast_visibility = engine::RayCastVisibility::VisibleInView});

    kelvane_game_assets::application_lifecycle::register_game_phase(app);

    auto& fixed = app.world().resource<engine::Time<engine::Fixed>>();
    fixed.set_timestep(kInitialFixedStep);
    fixed.set_wrap_period(std::chrono::seconds(3600));
    auto& virt = app.world().resource<engine::Time<engine::Virtual>>();
    virt.set_max_delta(kInitialLargestStep);
    virt.set_relative_speed(1.0);
    virt.unpause();
    virt.set_wrap_period(std::chrono::seconds(3600));

    program_schedules::configure_program_system_sets(app);

    // The physics step runs in FixedPostUpdate, in the physics plugin's own sets.
    app.add_plugins(engine::PhysicsPlugin{});

    app.add_plugins(kelvane_game_assets::kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup{});
    app.add_plugins(kelvane_game::kelvane_game_plugin_group::KelvaneGamePluginGroup{});

    if (const auto* map_load = options.map_load())
        app.add_plugins(kelvane_verification::verification_map_load::VerificationMapLoadPlugin(map_load->map_index));
    else if (auto* journey = std::get_if<VerificationJourneyRun>(&options.run))
        app.add_plugins(kelvane_verification::VerificationJourneyPlugin(std::move(*journey)));

    program_schedules::install_single_threaded_executors(app);
    return app;
}

std::optional<launch::StartError> build_and_run_app(launch::DiscoveryOutcome discovery, VerificationOptions options) {
    const bool verification = is_verification(options);
    auto built = build_game_app(std::move(discovery), std::move(options));
    if (!built) {
        if (built.error().archives_unusable && !verification)
            missing_game_content_screen::run_missing_game_content_app(built.error().error.text);
        return built.error().error;
    }
    engine::AppExit exit = built->run();
    if (exit.is_error()) {
        // A run that needs a window and could not open one says why, rather than ending with a bare error.
        if (const auto* failure = built->world().get_resource<engine::WindowOpenFailure>())
            return launch::StartError::other(fmt::format("could not open the game window: {}", failure->reason));
        return launch::StartError::other("game application exited with an error");
    }
    return std::nullopt;
}

}  // namespace kelvane_game::app_builder
