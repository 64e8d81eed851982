// Renders a small lit scene without a window and writes it to a PNG file.
//
//   render_scene OUTPUT.png [WIDTH HEIGHT]        (default 640 x 360 pixels)
//
// Set KELVANE_VULKAN_VALIDATION=1 to run with the Vulkan validation layer.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>

#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"

namespace {

std::optional<std::uint32_t> parse_size(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 8192)
        return std::nullopt;
    return value;
}

// A checkerboard of two colours, eight squares across.
engine::Image checkerboard() {
    constexpr std::uint32_t kSize = 64;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &pixels[(y * kSize + x) * 4];
            p[0] = light ? 230 : 60;
            p[1] = light ? 220 : 110;
            p[2] = light ? 200 : 70;
            p[3] = 255;
        }
    engine::Image image = *engine::Image::create(kSize, kSize, engine::ImageFormat::Rgba8UnormSrgb, std::move(pixels));
    image.sampler = engine::ImageSampler::nearest();
    return image;
}

void spawn_scene(engine::World& world, engine::Handle<engine::Image> target) {
    auto& meshes = world.resource<engine::Assets<engine::Mesh>>();
    auto& materials = world.resource<engine::Assets<engine::StandardMaterial>>();
    auto& images = world.resource<engine::Assets<engine::Image>>();
    auto material = [&](engine::Color color) {
        engine::StandardMaterial m;
        m.base_color = color;
        return materials.add(m);
    };

    engine::Camera camera;
    camera.target = engine::ImageTarget{std::move(target)};
    camera.clear_color = engine::clear_color_config::Custom{engine::Color::srgb(0.55f, 0.75f, 0.95f)};
    world.spawn(camera, engine::Camera3d{},
                engine::Transform::from_xyz(-4.0f, 4.5f, 9.0f).looking_at(glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0)));

    engine::StandardMaterial ground;
    ground.base_color_texture = images.add(checkerboard());
    world.spawn(engine::Mesh3d{meshes.add(engine::Mesh::rectangle(12, 12))},
                engine::MeshMaterial3d{materials.add(ground)},
                engine::Transform::from_rotation(glm::angleAxis(-std::numbers::pi_v<float> / 2, glm::vec3(1, 0, 0))));

    auto cube = meshes.add(engine::Mesh::cuboid(1, 1, 1));
    world.spawn(engine::Mesh3d{cube}, engine::MeshMaterial3d{material(engine::Color::srgb(0.85f, 0.35f, 0.2f))},
                engine::Transform::from_xyz(0, 0.5f, 0));
    world.spawn(engine::Mesh3d{cube}, engine::MeshMaterial3d{material(engine::Color::srgb(0.25f, 0.6f, 0.3f))},
                engine::Transform::from_xyz(2.0f, 1.0f, -1.5f).with_scale(glm::vec3(2.0f)));
    engine::StandardMaterial glass;
    glass.base_color = engine::Color::srgba(0.3f, 0.5f, 0.9f, 0.5f);
    glass.alpha_mode = engine::alpha_mode::Blend{};
    world.spawn(engine::Mesh3d{cube}, engine::MeshMaterial3d{materials.add(glass)},
                engine::Transform::from_xyz(-1.8f, 0.75f, 1.0f).with_scale(glm::vec3(1.5f)));

    world.spawn(engine::DirectionalLight{engine::Color::WHITE, 7000.0f},
                engine::Transform{}.looking_to(glm::vec3(0.4f, -1.0f, -0.6f), glm::vec3(0, 1, 0)));
    world.spawn(engine::PointLight{engine::Color::srgb(1.0f, 0.8f, 0.5f), 600'000.0f, 8.0f},
                engine::Transform::from_xyz(-1.0f, 2.5f, 2.5f));
    world.insert_resource(engine::AmbientLight{engine::Color::WHITE, 0.15f});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: render_scene OUTPUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::optional<std::uint32_t> width = argc == 4 ? parse_size(argv[2]) : 640u;
    std::optional<std::uint32_t> height = argc == 4 ? parse_size(argv[3]) : 360u;
    if (!width || !height) {
        std::fprintf(stderr, "render_scene: width and height must be whole numbers from 1 to 8192\n");
        return 2;
    }
    engine::log::init_from_environment();

    engine::App app;
    engine::RenderSettings settings;
    settings.headless = true;
    app.add_plugins(engine::MinimalPlugins{}.build().disable<engine::ScheduleRunnerPlugin>())
        .add_plugins(engine::AssetPlugin{})
        .add_plugins(engine::TransformPlugin{})
        .add_plugins(engine::RenderPlugin{settings});
    app.finish();
    if (app.world().resource<engine::RenderDiagnostics>().adapter.api_version == 0) {
        std::fprintf(stderr, "render_scene: no Vulkan device could be used\n");
        return 1;
    }

    engine::World& world = app.world();
    auto target = world.resource<engine::Assets<engine::Image>>().add(*engine::Image::render_target(*width, *height));
    spawn_scene(world, target);
    auto saved = std::make_shared<bool>(false);
    const engine::Entity shot = world.spawn(engine::Screenshot::image(target));
    engine::observe<engine::ScreenshotCaptured>(world, shot, engine::save_to_disk(output));
    engine::observe<engine::ScreenshotCaptured>(world, shot,
                                                [saved](engine::On<engine::ScreenshotCaptured>) { *saved = true; });
    for (int frame = 0; frame < 10 && !*saved; ++frame)
        app.update();

    if (!*saved || !std::filesystem::exists(output)) {
        std::fprintf(stderr, "render_scene: the scene could not be captured\n");
        return 1;
    }
    const std::uint32_t errors = world.resource<engine::RenderDiagnostics>().validation_errors();
    if (errors > 0) {
        std::fprintf(stderr, "render_scene: the validation layer reported %u errors\n", errors);
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}
