// A UI drawn into an off-screen target on whatever Vulkan device is present (lavapipe in CI), for pixel tests.
// Captures are kept as PNGs in ui_render_test_output/ beside the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace engine {

class OffscreenUi {
public:
    OffscreenUi(std::uint32_t width, std::uint32_t height) {
        RenderSettings settings;
        settings.headless = true;
        harness.app()
            .add_plugins(AssetPlugin{})
            .add_plugins(TransformPlugin{})
            .add_plugins(RenderPlugin{settings})
            .add_plugins(UiPlugin{});
        harness.app().finish();
        target = world().resource<Assets<Image>>().add(*Image::render_target(width, height));
        Camera camera;
        camera.clear_color = clear_color_config::Custom{Color::BLACK};
        camera.target = ImageTarget{target};
        // The renderer draws only cameras that have a transform.
        this->camera = world().spawn(camera, Camera2d{}, Transform{});
    }

    World& world() { return harness.world(); }
    bool has_device() {
        return world().contains_resource<RenderDiagnostics>() &&
               world().resource<RenderDiagnostics>().adapter.name.size() > 0;
    }

    // An absolutely placed node of the given rectangle, in logical pixels.
    static Node at(float x, float y, float w, float h) {
        Node n;
        n.position_type = PositionType::Absolute;
        n.left = Val::px(x);
        n.top = Val::px(y);
        n.width = Val::px(w);
        n.height = Val::px(h);
        return n;
    }

    // Draws until the screenshot arrives and keeps it as `<name>.png`.
    std::optional<Image> capture(const std::string& name) {
        auto captured = std::make_shared<std::optional<Image>>();
        Entity shot = world().spawn(Screenshot::image(target));
        observe<ScreenshotCaptured>(world(), shot,
                                    [captured](On<ScreenshotCaptured> event) { *captured = event->image; });
        for (int frame = 0; frame < 5 && !*captured; ++frame)
            harness.update();
        if (*captured) {
            const std::filesystem::path folder = std::filesystem::current_path() / "ui_render_test_output";
            std::filesystem::create_directories(folder);
            const auto path = folder / (name + ".png");
            EXPECT_TRUE(write_png(**captured, path).has_value()) << path;
        }
        return *captured;
    }

    kelvane_testing::harness::HeadlessApp harness;
    Handle<Image> target;
    Entity camera;
};

}  // namespace engine
