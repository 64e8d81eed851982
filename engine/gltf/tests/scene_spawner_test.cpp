#include "engine/gltf/scene_spawner.hpp"

#include <gtest/gtest.h>

#include "engine/animation/animation_target.hpp"
#include "engine/gltf/tests/gltf_test_app.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/visibility.hpp"
#include "testing/gltf/glb_builder.hpp"

namespace {

using gltf_test::GltfApp;

struct ReadyLog {
    std::vector<engine::Entity> roots;
};

// The node entity of `root`'s instance that carries `name`.
std::optional<engine::Entity> named(engine::World& world, engine::Entity root, const std::string& name) {
    for (engine::Entity e : world.get<engine::SceneInstance>(root)->nodes)
        if (const auto* n = e.is_placeholder() ? nullptr : world.get<engine::Name>(e); n && n->value == name)
            return e;
    return std::nullopt;
}

class SceneSpawning : public ::testing::Test {
protected:
    SceneSpawning() {
        app.memory.insert("figure.glb", kelvane_testing::gltf::skinned_strip_glb(2).finish());
        app.world().init_resource<ReadyLog>();
        engine::add_observer<engine::SceneInstanceReady>(
            app.world(), [](engine::On<engine::SceneInstanceReady> ready, engine::ResMut<ReadyLog> log) {
                log.write().roots.push_back(ready->root);
            });
    }

    engine::Entity spawn_figure(glm::vec3 at) {
        return app.world().spawn(engine::SceneRoot{app.server().load<engine::GltfScene>("figure.glb#Scene0")},
                                 engine::Transform::from_translation(at));
    }

    bool wait_ready(engine::Entity root) {
        return app.update_until([&] { return app.world().get<engine::SceneInstance>(root) != nullptr; });
    }

    GltfApp app;
};

TEST_F(SceneSpawning, SpawnsTheNodeTreeUnderTheRootAndAnnouncesIt) {
    const engine::Entity root = spawn_figure({10, 0, 0});
    ASSERT_TRUE(wait_ready(root));
    app.app().update();  // propagates transforms

    EXPECT_EQ(app.world().resource<ReadyLog>().roots, std::vector<engine::Entity>{root});
    const auto strip = named(app.world(), root, "strip");
    const auto root_joint = named(app.world(), root, "root_joint");
    const auto upper = named(app.world(), root, "upper_joint");
    ASSERT_TRUE(strip && root_joint && upper);
    EXPECT_EQ(app.world().get<engine::ChildOf>(*strip)->parent, root);
    EXPECT_EQ(app.world().get<engine::ChildOf>(*upper)->parent, *root_joint);
    // Node transforms compose with the root's.
    EXPECT_EQ(app.world().get<engine::GlobalTransform>(*upper)->translation(), glm::vec3(10, 1, 0));

    // The mesh node draws its primitive on a child entity that knows its joints.
    const auto& instance = *app.world().get<engine::SceneInstance>(root);
    ASSERT_EQ(instance.primitives.size(), 1u);
    const engine::Entity primitive = instance.primitives[0];
    EXPECT_EQ(app.world().get<engine::ChildOf>(primitive)->parent, *strip);
    EXPECT_NE(app.world().get<engine::Mesh3d>(primitive), nullptr);
    EXPECT_NE(app.world().get<engine::MeshMaterial3d>(primitive), nullptr);
    const auto* skinned = app.world().get<engine::SkinnedMesh>(primitive);
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->joints, (std::vector<engine::Entity>{*root_joint, *upper}));
    EXPECT_EQ(skinned->inverse_bind_matrices[1][3], glm::vec4(0, -1, 0, 1));

    // The file is animated: its nodes are targets of the root's player under their name paths.
    const std::string upper_path[] = {"root_joint", "upper_joint"};
    EXPECT_EQ(*app.world().get<engine::AnimationTarget>(*upper),
              (engine::AnimationTarget{engine::AnimationTargetId::from_names(upper_path), root}));

    // Spawned once, announced once.
    app.app().update();
    EXPECT_EQ(app.world().resource<ReadyLog>().roots.size(), 1u);
}

TEST_F(SceneSpawning, DespawningAnInstanceRemovesItsEntitiesAndKeepsTheRoot) {
    const engine::Entity first = spawn_figure({0, 0, 0});
    const engine::Entity second = spawn_figure({5, 0, 0});
    ASSERT_TRUE(wait_ready(first));
    ASSERT_TRUE(wait_ready(second));
    const auto spawned = *app.world().get<engine::SceneInstance>(first);

    engine::CommandQueue queue;
    engine::Commands commands(app.world(), queue);
    engine::despawn_scene_instance(commands, first);
    queue.apply(app.world());
    app.app().update();

    EXPECT_TRUE(app.world().contains(first));
    EXPECT_EQ(app.world().get<engine::SceneRoot>(first), nullptr);
    EXPECT_EQ(app.world().get<engine::Children>(first), nullptr);
    for (engine::Entity e : spawned.nodes) {
        EXPECT_TRUE(e.is_placeholder() || !app.world().contains(e));
    }
    for (engine::Entity e : spawned.primitives)
        EXPECT_FALSE(app.world().contains(e));
    // The other instance is untouched and the despawned one is not spawned again.
    EXPECT_NE(app.world().get<engine::SceneInstance>(second), nullptr);
    EXPECT_EQ(app.world().resource<ReadyLog>().roots.size(), 2u);
}

TEST_F(SceneSpawning, HidingTheRootHidesTheSpawnedNodesAndPrimitives) {
    const engine::Entity root = spawn_figure({0, 0, 0});
    app.world().insert(root, engine::Visibility::Hidden);
    ASSERT_TRUE(wait_ready(root));
    app.app().update();  // propagates visibility

    const auto instance = *app.world().get<engine::SceneInstance>(root);
    std::vector<engine::Entity> spawned = instance.primitives;
    for (engine::Entity e : instance.nodes)
        if (!e.is_placeholder())
            spawned.push_back(e);
    for (engine::Entity e : spawned) {
        const auto* inherited = app.world().get<engine::InheritedVisibility>(e);
        ASSERT_NE(inherited, nullptr);
        EXPECT_FALSE(inherited->visible);
    }

    // Shown again, every spawned entity follows.
    app.world().insert(root, engine::Visibility::Inherited);
    app.app().update();
    for (engine::Entity e : spawned)
        EXPECT_TRUE(app.world().get<engine::InheritedVisibility>(e)->visible);
}

}  // namespace
