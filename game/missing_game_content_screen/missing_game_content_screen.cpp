#include "game/missing_game_content_screen/missing_game_content_screen.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/default_plugins/default_plugins.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/color.hpp"
#include "engine/transform/transform.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_text.hpp"
#include "engine/window/window_plugin.hpp"
#include "game/launch/archive_discovery.hpp"

namespace kelvane_game::missing_game_content_screen {

std::string missing_game_content_message(std::string_view failure_text) {
    return fmt::format(
        "Kelvane could not load the required game files.\n\nPlace the Kelvane executable in your existing Fauneria 2 "
        "installation folder, next to {}. Then start Kelvane again.\n\nIf you set KELVANE_FPK_PATH, it must point "
        "to that folder.\n\n{}",
        fmt::join(launch::kRequiredArchives, ", "), failure_text);
}

void build_missing_game_content_app(engine::App& app, std::string_view failure_text) {
    engine::WindowPlugin window;
    window.primary_window = engine::Window{.title = std::string(kMissingContentWindowTitle)};
    app.add_plugins(engine::DefaultPlugins{}.build().set(std::move(window)));
    app.insert_resource(engine::ClearColor{engine::Color::BLACK});

    engine::World& world = app.world();
    world.spawn(engine::Camera{}, engine::Camera2d{}, engine::Transform{});
    engine::Node node;
    node.position_type = engine::PositionType::Absolute;
    node.left = engine::Val::px(32.0f);
    node.right = engine::Val::px(32.0f);
    node.top = engine::Val::px(32.0f);
    world.spawn(std::move(node),
                engine::Text::single(missing_game_content_message(failure_text), engine::TextFont{.font_size = 24.0f},
                                     engine::Color::srgb(1.0f, 1.0f, 0.0f)));
}

void run_missing_game_content_app(std::string_view failure_text) {
    engine::App app;
    build_missing_game_content_app(app, failure_text);
    // Whatever the application's exit value, the caller reports the failure that caused the screen.
    (void)app.run();
}

}  // namespace kelvane_game::missing_game_content_screen
