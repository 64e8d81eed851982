// The same scene drawn into a real window (an SDL window with a Vulkan swapchain on an X server: DISPLAY's, or a
// private Xvfb) and into an off-screen image: the window's screenshot matches the image. Skipped only when there
// is no X server and no Xvfb; a watchdog ends the run so the test never hangs.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <SDL2/SDL.h>

#include "engine/app/plugins.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/render/tests/render_test_app.hpp"
#include "engine/window/sdl_window_plugin.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/display/virtual_display.hpp"
#include "testing/gpu/window_capture.hpp"

namespace {

using engine::Color;
using engine::Image;
using render_test::pixel_at;
using render_test::PixelNear;
using render_test::RenderTestApp;

constexpr std::uint32_t kWidth = 96;
constexpr std::uint32_t kHeight = 64;

void spawn_scene(engine::World& world, engine::RenderTarget target) {
    engine::Camera camera;
    camera.clear_color = engine::clear_color_config::Custom{Color::srgb(0.1f, 0.2f, 0.3f)};
    camera.target = std::move(target);
    world.spawn(camera, engine::Camera3d{},
                engine::Transform::from_xyz(3.0f, 2.5f, 5.0f).looking_at(glm::vec3(0.0f), glm::vec3(0, 1, 0)));
    engine::StandardMaterial material;
    material.base_color = Color::srgb(0.9f, 0.6f, 0.2f);
    world.spawn(engine::Mesh3d{world.resource<engine::Assets<engine::Mesh>>().add(engine::Mesh::cuboid(2, 2, 2))},
                engine::MeshMaterial3d{world.resource<engine::Assets<engine::StandardMaterial>>().add(material)},
                engine::Transform{});
    world.spawn(engine::DirectionalLight{Color::WHITE, 8000.0f},
                engine::Transform::from_xyz(0, 0, 0).looking_to(glm::vec3(-0.3f, -1.0f, -0.5f), glm::vec3(0, 1, 0)));
}

TEST(WindowRender, AWindowShowsWhatAnOffscreenTargetShows) {
    std::string reason;
    auto server = kelvane_testing::display::VirtualDisplay::acquire(reason);
    if (!server)
        GTEST_SKIP() << reason;

    std::optional<Image> windowed;
    std::uint32_t validation_errors = 0;
    std::uint32_t validation_warnings = 0;
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        engine::App app;
        engine::WindowPlugin windows;
        engine::Window primary;
        primary.title = "render test";
        primary.resolution = engine::WindowResolution(kWidth, kHeight);
        primary.resizable = false;
        primary.present_mode = engine::PresentMode::AutoNoVsync;
        windows.primary_window = primary;
        windows.exit_condition = engine::ExitCondition::DontExit;
        app.add_plugins(engine::MinimalPlugins{}.build().disable<engine::ScheduleRunnerPlugin>())
            .add_plugins(std::move(windows))
            .add_plugins(engine::InputPlugin{})
            .add_plugins(engine::SdlWindowPlugin{})
            .add_plugins(engine::AssetPlugin{})
            .add_plugins(engine::TransformPlugin{})
            .add_plugins(engine::RenderPlugin{});
        app.insert_resource(kelvane_testing::gpu::WindowCapture{});
        app.add_systems(engine::Update, kelvane_testing::gpu::drive_window_capture);
        spawn_scene(app.world(), engine::WindowTarget{});
        auto captured = app.world().resource<kelvane_testing::gpu::WindowCapture>().captured;

        const engine::AppExit exit = app.run();
        ASSERT_TRUE(exit.is_success()) << "exit code " << int(exit.code);
        ASSERT_TRUE(app.world().resource<engine::RenderDiagnostics>().adapter.presentation);
        windowed = *captured;
        validation_errors = app.world().resource<engine::RenderDiagnostics>().validation_errors();
        validation_warnings = app.world().resource<engine::RenderDiagnostics>().validation_warnings();
    }
    EXPECT_EQ(validation_errors, 0u);
    EXPECT_EQ(validation_warnings, 0u);
    ASSERT_TRUE(windowed);
    EXPECT_TRUE(engine::write_png(*windowed, render_test::output_folder() / "WindowRender.window.png"));

    RenderTestApp offscreen;
    auto target = offscreen.add_target(windowed->width(), windowed->height());
    spawn_scene(offscreen.world(), engine::ImageTarget{target});
    std::optional<Image> image = offscreen.capture(target, "_offscreen");
    ASSERT_TRUE(image);
    EXPECT_EQ(offscreen.validation_errors(), 0u);
    EXPECT_EQ(offscreen.world().resource<engine::RenderDiagnostics>().validation_warnings(), 0u);

    EXPECT_EQ(windowed->width(), kWidth);
    EXPECT_EQ(windowed->height(), kHeight);
    EXPECT_EQ(windowed->format(), engine::ImageFormat::Rgba8UnormSrgb);
    std::uint32_t differing = 0;
    for (std::uint32_t y = 0; y < image->height(); ++y)
        for (std::uint32_t x = 0; x < image->width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(windowed->pixel_rgba8(x, y)[c]) - int(image->pixel_rgba8(x, y)[c])) > 2)
                    ++differing;
    EXPECT_EQ(differing, 0u);
    // The cube is there, not only the clear colour.
    EXPECT_THAT(pixel_at(*windowed, 0.5f, 0.5f), ::testing::Not(PixelNear(pixel_at(*windowed, 0.02f, 0.02f), 10)));
}

}  // namespace
