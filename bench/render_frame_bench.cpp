// One frame of 10,000 draw items (100 meshes x 10 materials, each item with its own transform) into an off-screen
// target on the available device: the CPU time of extraction, preparation, queueing, command recording and
// submission (with two frames in flight the GPU's work overlaps the next frame). Beside it, the baseline: a plain
// loop computing the same per-draw data (matrices and normal matrices) and writing it into a buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"

namespace {

constexpr int kItems = 10'000;
constexpr int kMeshes = 100;
constexpr int kMaterials = 10;

glm::vec3 item_position(int i) {
    return {static_cast<float>(i % 100) * 0.2f - 10.0f, static_cast<float>(i / 100) * 0.2f - 10.0f, 0.0f};
}

std::unique_ptr<engine::App> scene() {
    auto app = std::make_unique<engine::App>();
    engine::RenderSettings settings;
    settings.headless = true;
    settings.validation = engine::ValidationMode::Disabled;
    app->add_plugins(engine::MinimalPlugins{})
        .add_plugins(engine::AssetPlugin{})
        .add_plugins(engine::TransformPlugin{})
        .add_plugins(engine::RenderPlugin{settings});
    app->finish();
    engine::World& world = app->world();
    auto& images = world.resource<engine::Assets<engine::Image>>();
    auto& meshes = world.resource<engine::Assets<engine::Mesh>>();
    auto& materials = world.resource<engine::Assets<engine::StandardMaterial>>();

    engine::Camera camera;
    camera.target = engine::ImageTarget{images.add(*engine::Image::render_target(64, 64))};
    world.spawn(camera, engine::Camera3d{}, engine::Transform::from_xyz(0, 0, 30));
    std::vector<engine::Handle<engine::Mesh>> mesh_handles;
    for (int i = 0; i < kMeshes; ++i)
        mesh_handles.push_back(meshes.add(engine::Mesh::cuboid(0.1f, 0.1f, 0.1f + 0.001f * static_cast<float>(i))));
    std::vector<engine::Handle<engine::StandardMaterial>> material_handles;
    for (int i = 0; i < kMaterials; ++i) {
        engine::StandardMaterial material;
        material.base_color = engine::Color::srgb(0.1f * static_cast<float>(i), 0.5f, 0.5f);
        material_handles.push_back(materials.add(material));
    }
    for (int i = 0; i < kItems; ++i) {
        const glm::vec3 p = item_position(i);
        world.spawn(engine::Mesh3d{mesh_handles[static_cast<std::size_t>(i % kMeshes)]},
                    engine::MeshMaterial3d{material_handles[static_cast<std::size_t>(i % kMaterials)]},
                    engine::Transform::from_xyz(p.x, p.y, p.z));
    }
    // Uploads and pipelines are made in the first frames, outside the measurement.
    for (int i = 0; i < 3; ++i)
        app->update();
    return app;
}

void BM_RenderFrame10000Items(benchmark::State& state) {
    std::unique_ptr<engine::App> app = scene();
    const auto* context = app->sub_app(engine::kRenderApp).world().get_resource<engine::RenderContext>();
    if (!context) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state)
        app->update();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RenderFrame10000Items)->Unit(benchmark::kMillisecond);

// The same per-draw data (world matrix, normal matrix, flags) computed and written for every item.
void BM_Baseline_WritePerDrawData10000Items(benchmark::State& state) {
    std::vector<glm::mat4> transforms;
    for (int i = 0; i < kItems; ++i)
        transforms.push_back(glm::translate(glm::mat4(1.0f), item_position(i)));
    std::vector<engine::DrawPushConstants> buffer(kItems);
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            const glm::mat4& m = transforms[static_cast<std::size_t>(i)];
            engine::DrawPushConstants& push = buffer[static_cast<std::size_t>(i)];
            std::memcpy(push.world_from_local, &m[0][0], sizeof(push.world_from_local));
            const glm::mat3 linear(m);
            const glm::mat3 normal =
                std::abs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : glm::mat3(1.0f);
            for (int c = 0; c < 3; ++c) {
                std::memcpy(&push.normal_matrix[c * 4], &normal[c][0], sizeof(float) * 3);
                push.normal_matrix[c * 4 + 3] = 0.0f;
            }
            push.vertex_flags = 1;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Baseline_WritePerDrawData10000Items)->Unit(benchmark::kMillisecond);

}  // namespace
