// Skinned meshes drawn off-screen on the available device (lavapipe in CI): a strip loaded from a GLB follows its
// joints, checked by pixels, with the validation layer on.
#include <gtest/gtest.h>

#include "engine/asset/memory_source.hpp"
#include "engine/gltf/gltf_plugin.hpp"
#include "engine/gltf/scene_spawner.hpp"
#include "engine/render/tests/render_test_app.hpp"
#include "testing/gltf/glb_builder.hpp"

namespace {

using render_test::pixel_at;
using render_test::RenderTestApp;
using render_test::Rgba;

bool lit(const Rgba& pixel) {
    return pixel[0] + pixel[1] + pixel[2] > 60;
}

class SkinnedRender : public ::testing::Test {
protected:
    SkinnedRender()
        : app_(
              RenderTestApp::headless_settings(),
              [this](engine::App& app) {
                  memory_.insert("strip.glb", kelvane_testing::gltf::skinned_strip_glb(2).finish());
                  engine::register_asset_source(app, engine::AssetSourceId(), memory_.builder());
              },
              [](engine::App& app) { app.add_plugins(engine::GltfPlugin{}); }) {}

    void TearDown() override {
        EXPECT_EQ(app_.validation_errors(), 0u) << "the validation layer reported errors";
        EXPECT_EQ(app_.world().resource<engine::RenderDiagnostics>().validation_warnings(), 0u)
            << "the validation layer reported warnings";
    }

    // The strip's scene under the origin, a light and an orthographic camera showing x -2..2, y -1..3.
    void spawn_strip_scene() {
        engine::World& world = app_.world();
        root_ = world.spawn(
            engine::SceneRoot{world.resource<engine::AssetServer>().load<engine::GltfScene>("strip.glb#Scene0")},
            engine::Transform{});
        world.spawn(engine::DirectionalLight{engine::Color::WHITE, 10000.0f},
                    engine::Transform{}.looking_to(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
        target_ = app_.add_target(64, 64);
        engine::Camera camera;
        camera.clear_color = engine::clear_color_config::Custom{engine::Color::BLACK};
        camera.target = engine::ImageTarget{target_};
        engine::OrthographicProjection ortho;
        ortho.scaling = engine::OrthographicScaling::FixedVertical;
        ortho.scale = 4.0f;
        world.spawn(camera, engine::Camera3d{}, engine::Projection::orthographic(ortho),
                    engine::Transform::from_xyz(0, 1, 10));
        ASSERT_TRUE(app_.run_until([&](engine::World& w) {
            const auto* instance = w.get<engine::SceneInstance>(root_);
            return instance && !instance->primitives.empty() &&
                   w.get<engine::SkinnedMesh>(instance->primitives[0]) != nullptr;
        })) << "the strip did not spawn in time";
    }

    engine::Entity node(const std::string& name) {
        for (engine::Entity e : app_.world().get<engine::SceneInstance>(root_)->nodes)
            if (const auto* n = e.is_placeholder() ? nullptr : app_.world().get<engine::Name>(e); n && n->value == name)
                return e;
        ADD_FAILURE() << "no node " << name;
        return engine::Entity();
    }

    // The pixel showing world point (x, y).
    static Rgba at(const engine::Image& image, float x, float y) {
        return pixel_at(image, (x + 2.0f) / 4.0f, (3.0f - y) / 4.0f);
    }

    engine::MemoryAssetSource memory_;
    RenderTestApp app_;
    engine::Entity root_;
    engine::Handle<engine::Image> target_;
};

TEST_F(SkinnedRender, TheStripFollowsItsJointsFromPoseToPose) {
    spawn_strip_scene();

    // Bind pose: upright, x -0.5..0.5, y 0..2.
    auto upright = app_.capture(target_, "_upright");
    ASSERT_TRUE(upright);
    EXPECT_TRUE(lit(at(*upright, 0.0f, 1.75f)));
    EXPECT_TRUE(lit(at(*upright, 0.0f, 0.25f)));
    EXPECT_FALSE(lit(at(*upright, -0.8f, 1.0f)));

    // A quarter turn of the upper joint about +Z swings the upper quad to the left: x -1..0, y 0.5..1.5.
    app_.world().get_mut<engine::Transform>(node("upper_joint")).write().rotation =
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    auto bent = app_.capture(target_, "_bent");
    ASSERT_TRUE(bent);
    EXPECT_FALSE(lit(at(*bent, 0.0f, 1.75f)));
    EXPECT_TRUE(lit(at(*bent, -0.8f, 1.0f)));
    // The root joint did not move: the foot of the strip stays.
    EXPECT_TRUE(lit(at(*bent, 0.0f, 0.25f)));

    // Moving the root joint carries the whole strip.
    app_.world().get_mut<engine::Transform>(node("root_joint")).write().translation = glm::vec3(1.5f, 0.0f, 0.0f);
    auto moved = app_.capture(target_, "_moved");
    ASSERT_TRUE(moved);
    EXPECT_FALSE(lit(at(*moved, 0.0f, 0.25f)));
    EXPECT_TRUE(lit(at(*moved, 1.5f, 0.25f)));
}

TEST_F(SkinnedRender, AMeshWhoseJointIsGoneIsNotDrawn) {
    spawn_strip_scene();
    auto before = app_.capture(target_, "_before");
    ASSERT_TRUE(before);
    ASSERT_TRUE(lit(at(*before, 0.0f, 1.75f)));

    app_.world().despawn(node("upper_joint"));
    auto after = app_.capture(target_, "_after");
    ASSERT_TRUE(after);
    EXPECT_FALSE(lit(at(*after, 0.0f, 1.75f)));
    EXPECT_FALSE(lit(at(*after, 0.0f, 0.25f)));
}

}  // namespace
