// A headless application with the renderer for pixel tests: the minimal plugins, assets, transforms and an
// off-screen RenderPlugin (validation on through KELVANE_VULKAN_VALIDATION=1 from CTest). Helpers add targets and
// meshes, spawn cameras, capture a target's pixels, and keep every captured image in the test's output folder.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_layers.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace render_test {

using Rgba = std::array<std::uint8_t, 4>;

// Where captured images are kept: a folder in the test's working directory.
inline std::filesystem::path output_folder() {
    std::filesystem::path folder = std::filesystem::current_path() / "render_test_output";
    std::filesystem::create_directories(folder);
    return folder;
}

// The running test's name, for output files.
inline std::string test_file_stem() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

class RenderTestApp {
public:
    explicit RenderTestApp(engine::RenderSettings settings = headless_settings()) : RenderTestApp(settings, {}, {}) {}

    // With asset sources registered before the asset plugin, and plugins that build on the renderer added after it.
    RenderTestApp(engine::RenderSettings settings, const std::function<void(engine::App&)>& register_sources,
                  const std::function<void(engine::App&)>& add_plugins) {
        if (register_sources)
            register_sources(app());
        app()
            .add_plugins(engine::AssetPlugin{})
            .add_plugins(engine::TransformPlugin{})
            .add_plugins(engine::RenderPlugin{settings});
        if (add_plugins)
            add_plugins(app());
        app().finish();
    }

    static engine::RenderSettings headless_settings() {
        engine::RenderSettings s;
        s.headless = true;
        return s;
    }

    engine::App& app() { return harness_.app(); }
    engine::World& world() { return harness_.world(); }
    void update(std::uint32_t frames = 1) { harness_.update(frames); }
    // Updates until `done` holds or the harness's time limit has passed (for work on other threads).
    bool run_until(const std::function<bool(engine::World&)>& done) { return harness_.run_until(done); }

    std::uint32_t validation_errors() { return world().resource<engine::RenderDiagnostics>().validation_errors(); }

    template <class T>
    engine::Handle<T> add(T value) {
        return world().resource<engine::Assets<T>>().add(std::move(value));
    }
    engine::Handle<engine::Image> add_target(std::uint32_t width, std::uint32_t height,
                                             engine::ImageFormat format = engine::ImageFormat::Rgba8UnormSrgb) {
        return add(*engine::Image::render_target(width, height, format));
    }

    // A 3D camera at `eye` looking at the origin, drawing into `target`.
    engine::Entity spawn_camera_3d(engine::Handle<engine::Image> target, glm::vec3 eye, std::int32_t order = 0,
                                   engine::ClearColorConfig clear = engine::clear_color_config::Custom{
                                       engine::Color::BLACK}) {
        engine::Camera camera;
        camera.order = order;
        camera.clear_color = clear;
        camera.target = engine::ImageTarget{std::move(target)};
        return world().spawn(camera, engine::Camera3d{},
                             engine::Transform::from_translation(eye).looking_at(glm::vec3(0.0f), glm::vec3(0, 1, 0)));
    }

    engine::Entity spawn_mesh(engine::Handle<engine::Mesh> mesh, engine::StandardMaterial material,
                              engine::Transform transform = {}) {
        return world().spawn(engine::Mesh3d{std::move(mesh)}, engine::MeshMaterial3d{add(std::move(material))},
                             transform);
    }

    // Renders until a screenshot of `target` arrives (a few frames at most) and keeps it as a PNG named after the
    // test (and `suffix`).
    std::optional<engine::Image> capture(engine::Handle<engine::Image> target, const std::string& suffix = "") {
        return capture_screenshot(engine::Screenshot::image(std::move(target)), suffix);
    }

    std::optional<engine::Image> capture_screenshot(engine::Screenshot screenshot, const std::string& suffix = "") {
        auto captured = std::make_shared<std::optional<engine::Image>>();
        engine::Entity shot = world().spawn(std::move(screenshot));
        engine::observe<engine::ScreenshotCaptured>(
            world(), shot, [captured](engine::On<engine::ScreenshotCaptured> event) { *captured = event->image; });
        for (int frame = 0; frame < 5 && !*captured; ++frame)
            update();
        if (*captured) {
            const auto path = output_folder() / (test_file_stem() + suffix + ".png");
            EXPECT_TRUE(engine::write_png(**captured, path).has_value()) << path;
        }
        return *captured;
    }

private:
    kelvane_testing::harness::HeadlessApp harness_;
};

MATCHER_P2(PixelNear, expected, tolerance, "") {
    for (int c = 0; c < 4; ++c) {
        const int diff = static_cast<int>(arg[c]) - static_cast<int>(expected[c]);
        if (diff > tolerance || diff < -tolerance) {
            *result_listener << "pixel is (" << int(arg[0]) << ", " << int(arg[1]) << ", " << int(arg[2]) << ", "
                             << int(arg[3]) << ")";
            return false;
        }
    }
    return true;
}

// A pixel by its position as a fraction of the image size.
inline Rgba pixel_at(const engine::Image& image, float fx, float fy) {
    const auto x = static_cast<std::uint32_t>(fx * static_cast<float>(image.width() - 1) + 0.5f);
    const auto y = static_cast<std::uint32_t>(fy * static_cast<float>(image.height() - 1) + 0.5f);
    return image.pixel_rgba8(x, y);
}

}  // namespace render_test
