// Transform propagation through the ChildOf hierarchy, run by the application in PostUpdate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/plugins.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/log/log.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/tests/composition_cases.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/transform/transform_propagation.hpp"
#include "engine/transform/visibility.hpp"

namespace {

using engine::ChildOf;
using engine::Entity;
using engine::GlobalTransform;
using engine::Transform;
using engine::World;
using testing::UnorderedElementsAreArray;
using transform_test::kQuarterTurn;
using transform_test::NearPoint;
using transform_test::turn_y;

constexpr std::string_view kCycle = "transform hierarchy has a cycle";

// The entities whose GlobalTransform was marked changed in the last frame, as seen right after propagation.
struct Rewritten {
    std::vector<Entity> entities;
};

void record_rewritten(engine::Query<Entity, engine::Changed<GlobalTransform>> changed,
                      engine::ResMut<Rewritten> rewritten) {
    auto& out = rewritten.write().entities;
    out.clear();
    changed.for_each([&](Entity e) { out.push_back(e); });
}

class Propagation : public ::testing::Test {
protected:
    Propagation() {
        app.add_plugins(engine::MinimalPlugins{}).add_plugins(engine::TransformPlugin{});
        app.init_resource<Rewritten>();
        app.add_systems(engine::PostUpdate,
                        engine::system(record_rewritten).after(engine::TransformSystems::Propagate));
    }

    World& world() { return app.world(); }
    glm::vec3 world_translation(Entity e) { return world().get<GlobalTransform>(e)->translation(); }
    void move(Entity e, glm::vec3 translation) { world().get_mut<Transform>(e).write().translation = translation; }
    const std::vector<Entity>& rewritten() { return world().resource<Rewritten>().entities; }

    engine::log::CaptureSink sink;
    engine::App app;
};

TEST_F(Propagation, ChainsBecomeWorldPlacements) {
    for (const auto& c : transform_test::composition_cases()) {
        SCOPED_TRACE(c.name);
        Entity parent = world().spawn(c.chain.front());
        Entity leaf = parent;
        for (std::size_t i = 1; i < c.chain.size(); ++i)
            leaf = world().spawn(c.chain[i], ChildOf(leaf));
        app.update();
        EXPECT_THAT(world().get<GlobalTransform>(leaf)->transform_point(c.local_point), NearPoint(c.world_point));
        engine::despawn_recursive(world(), parent);
    }
}

TEST_F(Propagation, AnEntityWithATransformGetsAGlobalAtOnce) {
    Entity e = world().spawn(Transform::from_xyz(1, 2, 3));
    ASSERT_TRUE(world().has<GlobalTransform>(e)) << "added by the hook, before any update";
    EXPECT_EQ(*world().get<GlobalTransform>(e), GlobalTransform::from(Transform::from_xyz(1, 2, 3)));

    Entity bare = world().spawn();
    world().insert(bare, Transform::from_xyz(4, 0, 0));
    EXPECT_TRUE(world().has<GlobalTransform>(bare));

    Entity preset = world().spawn(GlobalTransform::from(Transform::from_xyz(9, 9, 9)), Transform::from_xyz(7, 0, 0));
    app.update();
    EXPECT_THAT(world_translation(preset), NearPoint(glm::vec3(7, 0, 0)))
        << "an existing global is kept, then propagated";
}

TEST_F(Propagation, EveryLevelFollowsAMoveInTheSameFrame) {
    Entity root = world().spawn(Transform::from_xyz(1, 0, 0));
    Entity mid = world().spawn(Transform::from_xyz(0, 1, 0), ChildOf(root));
    Entity leaf = world().spawn(Transform::from_xyz(0, 0, 1), ChildOf(mid));
    app.update();
    EXPECT_THAT(world_translation(leaf), NearPoint(glm::vec3(1, 1, 1)));

    move(root, {10, 0, 0});
    world().get_mut<Transform>(mid).write().rotation = turn_y(kQuarterTurn);
    app.update();
    EXPECT_THAT(world_translation(mid), NearPoint(glm::vec3(10, 1, 0)));
    EXPECT_THAT(world_translation(leaf), NearPoint(glm::vec3(11, 1, 0)));

    move(leaf, {0, 0, 2});
    app.update();
    EXPECT_THAT(world_translation(leaf), NearPoint(glm::vec3(12, 1, 0))) << "a leaf alone moves too";
}

TEST_F(Propagation, AReparentedEntityFollowsItsNewParentInTheSameFrame) {
    Entity first = world().spawn(Transform::from_xyz(100, 0, 0));
    Entity second = world().spawn(Transform::from_xyz(0, 100, 0));
    Entity child = world().spawn(Transform::from_xyz(1, 0, 0), ChildOf(first));
    Entity grandchild = world().spawn(Transform::from_xyz(0, 0, 1), ChildOf(child));
    app.update();
    EXPECT_THAT(world_translation(grandchild), NearPoint(glm::vec3(101, 0, 1)));

    world().insert(child, ChildOf(second));
    app.update();
    EXPECT_THAT(world_translation(child), NearPoint(glm::vec3(1, 100, 0)));
    EXPECT_THAT(world_translation(grandchild), NearPoint(glm::vec3(1, 100, 1)));

    // Reparented by a system's commands during the frame.
    app.add_systems(engine::Update,
                    [child, first](engine::Commands commands) { commands.entity(child).insert(ChildOf(first)); });
    app.update();
    EXPECT_THAT(world_translation(grandchild), NearPoint(glm::vec3(101, 0, 1)));
}

TEST_F(Propagation, MovingUnderAParentWithoutTransformPlacesTheEntityAsARoot) {
    Entity placed = world().spawn(Transform::from_xyz(100, 0, 0));
    Entity group = world().spawn();
    Entity child = world().spawn(Transform::from_xyz(1, 0, 0), ChildOf(placed));
    app.update();

    world().insert(child, ChildOf(group));
    app.update();
    EXPECT_THAT(world_translation(child), NearPoint(glm::vec3(1, 0, 0)));
}

TEST_F(Propagation, AChildrenEntryWhoseChildOfNamesAnotherParentIsIgnored) {
    Entity parent = world().spawn(Transform::from_xyz(100, 0, 0));
    Entity other = world().spawn(Transform::from_xyz(0, 100, 0));
    Entity child = world().spawn(Transform::from_xyz(1, 0, 0), ChildOf(other));
    Entity listed = world().spawn(Transform::from_xyz(0, 0, 1), ChildOf(parent));
    app.update();

    // A malformed list: `child` is listed under `parent` but its ChildOf names `other`.
    world().get_mut<engine::Children>(parent).write().entities.push_back(child);
    move(parent, {200, 0, 0});
    app.update();
    EXPECT_THAT(world_translation(child), NearPoint(glm::vec3(1, 100, 0)));
    EXPECT_THAT(world_translation(listed), NearPoint(glm::vec3(200, 0, 1)));
}

TEST_F(Propagation, LosingTheParentMakesARoot) {
    struct Case {
        const char* name;
        void (*detach)(World&, Entity parent, Entity child);
    };
    const Case cases[] = {
        {"ChildOf removed", [](World& w, Entity, Entity child) { w.remove<ChildOf>(child); }},
        {"parent despawned alone", [](World& w, Entity parent, Entity) { w.despawn(parent); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity parent = world().spawn(Transform::from_xyz(50, 0, 0));
        Entity child = world().spawn(Transform::from_xyz(1, 0, 0), ChildOf(parent));
        Entity grandchild = world().spawn(Transform::from_xyz(0, 1, 0), ChildOf(child));
        app.update();
        ASSERT_THAT(world_translation(grandchild), NearPoint(glm::vec3(51, 1, 0)));

        c.detach(world(), parent, child);
        app.update();
        EXPECT_FALSE(world().has<ChildOf>(child));
        EXPECT_THAT(world_translation(child), NearPoint(glm::vec3(1, 0, 0)));
        EXPECT_THAT(world_translation(grandchild), NearPoint(glm::vec3(1, 1, 0)));
        engine::despawn_recursive(world(), child);
        world().despawn(parent);
    }
}

TEST_F(Propagation, AChildOfAnEntityWithoutTransformIsPlacedAsARoot) {
    Entity group = world().spawn();
    Entity child = world().spawn(Transform::from_xyz(3, 0, 0), ChildOf(group));
    Entity grandchild = world().spawn(Transform::from_xyz(0, 3, 0), ChildOf(child));
    app.update();
    EXPECT_THAT(world_translation(child), NearPoint(glm::vec3(3, 0, 0)));
    EXPECT_THAT(world_translation(grandchild), NearPoint(glm::vec3(3, 3, 0)));
}

TEST_F(Propagation, OnlyTheSubtreeThatMovedIsMarkedChanged) {
    Entity a = world().spawn(Transform::from_xyz(1, 0, 0));
    Entity a_child = world().spawn(Transform::from_xyz(1, 0, 0), ChildOf(a));
    Entity a_grandchild = world().spawn(Transform::from_xyz(1, 0, 0), ChildOf(a_child));
    Entity a_sibling = world().spawn(Transform::from_xyz(0, 1, 0), ChildOf(a));
    Entity b = world().spawn(Transform::from_xyz(0, 0, 1));
    Entity b_child = world().spawn(Transform::from_xyz(0, 0, 1), ChildOf(b));
    app.update();
    EXPECT_EQ(rewritten().size(), 6u) << "every global is new in the first frame";

    app.update();
    EXPECT_THAT(rewritten(), testing::IsEmpty()) << "nothing moved";

    move(a, {2, 0, 0});
    app.update();
    EXPECT_THAT(rewritten(), UnorderedElementsAreArray({a, a_child, a_grandchild, a_sibling}));

    move(a_child, {5, 0, 0});
    app.update();
    EXPECT_THAT(rewritten(), UnorderedElementsAreArray({a_child, a_grandchild})) << "not the parent or the sibling";

    move(b, {0, 0, 1});
    app.update();
    EXPECT_THAT(rewritten(), testing::IsEmpty()) << "a write of the same value moves nothing";

    world().insert(b_child, ChildOf(a));
    app.update();
    EXPECT_THAT(rewritten(), UnorderedElementsAreArray({b_child}));
}

TEST_F(Propagation, ACycleIsReportedOnceAndDoesNotHang) {
    Entity first = world().spawn(Transform::from_xyz(1, 0, 0), engine::Visibility::Hidden);
    Entity second = world().spawn(Transform::from_xyz(0, 1, 0), engine::Visibility::Inherited, ChildOf(first));
    Entity below = world().spawn(Transform::from_xyz(0, 0, 1), engine::Visibility::Inherited, ChildOf(second));
    world().insert(first, ChildOf(second));
    ASSERT_EQ(world().get<ChildOf>(first)->parent, second);
    Entity bystander = world().spawn(Transform::from_xyz(7, 0, 0));

    app.update();
    move(first, {2, 0, 0});
    move(below, {0, 0, 2});
    app.update();

    const auto reports = sink.find(kCycle);
    ASSERT_EQ(reports.size(), 1u);
    const std::string* entity = reports.front().field("entity");
    ASSERT_NE(entity, nullptr);
    const std::vector<std::string> involved = {fmt::format("{}", first), fmt::format("{}", second),
                                               fmt::format("{}", below)};
    EXPECT_NE(std::find(involved.begin(), involved.end(), *entity), involved.end()) << *entity;
    EXPECT_EQ(sink.find("visibility hierarchy has a cycle").size(), 1u);
    EXPECT_THAT(world_translation(bystander), NearPoint(glm::vec3(7, 0, 0))) << "the rest of the world propagates";
}

}  // namespace
