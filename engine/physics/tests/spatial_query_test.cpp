#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/tests/physics_test_app.hpp"
#include "engine/transform/transform.hpp"

namespace {

using engine::Collider;
using engine::Entity;
using engine::RigidBody;
using engine::Transform;
using engine_physics_tests::PhysicsTestApp;

// A 3-row, 4-column field over x in [-1.5, 1.5] and z in [-1, 1], with height row + 10 x column, so that every
// vertex tells which row and column Bullet put there.
Collider numbered_height_field() {
    std::vector<float> heights;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            heights.push_back(static_cast<float>(row + 10 * column));
    return *Collider::height_field(3, 4, heights, {3.0f, 1.0f, 2.0f});
}

struct RayCase {
    std::string name;
    Collider collider;
    Transform placement;
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;
    glm::vec3 normal;
    float tolerance = 1e-3f;
};

TEST(RayCast, HitsEveryShapeAtItsSurface) {
    const glm::vec3 up(0, 1, 0), down(0, -1, 0);
    const std::vector<RayCase> cases = {
        {"box", *Collider::cuboid({2, 2, 2}), Transform{}, {-5, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
        {"turned box",
         *Collider::cuboid({4, 2, 2}),
         Transform::from_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))),
         {-5, 0, 0},
         {1, 0, 0},
         4.0f,
         {-1, 0, 0}},
        {"stretched box",
         *Collider::cuboid({2, 2, 2}),
         Transform::from_scale({3, 1, 1}),
         {-5, 0, 0},
         {1, 0, 0},
         2.0f,
         {-1, 0, 0}},
        {"scaled sphere", *Collider::sphere(1.0f), Transform::from_scale(glm::vec3(2)), {0, 6, 0}, down, 4.0f, up},
        {"sphere", *Collider::sphere(1.0f), Transform::from_xyz(0, 1, 0), {0, 6, 0}, down, 4.0f, up},
        {"capsule end", *Collider::capsule(0.5f, 2.0f), Transform{}, {0, 5, 0}, down, 3.5f, up},
        {"capsule side", *Collider::capsule(0.5f, 2.0f), Transform{}, {-5, 0.9f, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"convex hull",
         *Collider::convex_hull({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}}),
         Transform{},
         {0.5f, 5, 0.5f},
         down,
         4.0f - 0.01f * std::sqrt(3.0f),
         glm::normalize(glm::vec3(1, 1, 1)),
         0.002f},
        {"half-space", *Collider::half_space({0, 1, 0}), Transform::from_xyz(0, -1, 0), {3, 4, 3}, down, 5.0f, up},
        {"turned half-space",
         *Collider::half_space({0, 1, 0}),
         Transform::from_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))),
         {-4, 2, 0},
         {1, 0, 0},
         4.0f,
         {-1, 0, 0}},
        {"triangle mesh",
         *Collider::trimesh({{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {{0, 1, 2}, {2, 1, 3}}),
         Transform{},
         {0.2f, 3, 0.3f},
         down,
         3.0f,
         up},
        // Vertices on the field's border are probed a hair inside it.
        {"height field row 0 column 0",
         numbered_height_field(),
         Transform{},
         {-1.4999f, 100, -0.9999f},
         down,
         100.0f,
         {},
         0.005f},
        {"height field row 2 column 0",
         numbered_height_field(),
         Transform{},
         {-1.4999f, 100, 0.9999f},
         down,
         98.0f,
         {},
         0.005f},
        {"height field row 0 column 3",
         numbered_height_field(),
         Transform{},
         {1.4999f, 100, -0.9999f},
         down,
         70.0f,
         {},
         0.005f},
        {"height field row 1 column 2", numbered_height_field(), Transform{}, {0.5f, 100, 0}, down, 79.0f, {}},
        {"scaled height field row 1 column 2",
         numbered_height_field(),
         Transform::from_scale({2, 3, 2}),
         {1.0f, 100, 0},
         down,
         37.0f,
         {}},
        {"scaled triangle mesh",
         *Collider::trimesh({{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {{0, 1, 2}, {2, 1, 3}}),
         Transform::from_xyz(0, 1, 0).with_scale({4, 1, 4}),
         {3.5f, 3, 3.5f},
         down,
         2.0f,
         up},
        {"moved height field", numbered_height_field(), Transform::from_xyz(1.5f, 5, 1), {0, 100, 0}, down, 95.0f, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestApp app;
        const Entity target = app.world().spawn(RigidBody::Static, c.collider, c.placement);
        app.step();
        const auto hit = app.physics().cast_ray(c.origin, c.direction * 2.0f, 1000.0f, true);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, target);
        EXPECT_NEAR(hit->distance, c.distance, c.tolerance);
        EXPECT_NEAR(glm::length(hit->point - (c.origin + c.direction * c.distance)), 0.0f, c.tolerance);
        if (c.normal != glm::vec3(0.0f)) {
            EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, c.tolerance);
        }
        EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-4f);
        // Just short of the surface, nothing is hit.
        EXPECT_FALSE(app.physics().cast_ray(c.origin, c.direction, c.distance - 0.1f, true));
        // A ray without a practical end (the largest float) meets the surface at the same place.
        const auto unbounded = app.physics().cast_ray(c.origin, c.direction, std::numeric_limits<float>::max(), true);
        ASSERT_TRUE(unbounded);
        EXPECT_NEAR(unbounded->distance, c.distance, c.tolerance);
    }
}

TEST(RayCast, SolidRaysStopAtTheStartAndHollowOnesAtTheBoundary) {
    PhysicsTestApp app;
    const Entity ball = app.world().spawn(*Collider::sphere(2.0f), Transform{});
    const Entity box = app.world().spawn(*Collider::cuboid({2, 2, 2}), Transform::from_xyz(10, 0, 0));
    const Entity ground = app.world().spawn(numbered_height_field(), Transform::from_xyz(30, 0, 0));
    const Entity mesh = app.world().spawn(*Collider::trimesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {{0, 1, 2}}),
                                          Transform::from_xyz(50, 0, 0));
    const Entity floor = app.world().spawn(*Collider::half_space({0, 1, 0}), Transform::from_xyz(0, -100, 0));
    app.step();
    engine::PhysicsWorld& physics = app.physics();

    auto solid = physics.cast_ray({0, 0, 0}, {1, 0, 0}, 100.0f, true);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider, ball);
    EXPECT_EQ(solid->distance, 0.0f);
    EXPECT_EQ(solid->point, glm::vec3(0.0f));
    EXPECT_EQ(solid->normal, glm::vec3(0.0f));

    auto hollow = physics.cast_ray({0, 0, 0}, {1, 0, 0}, 100.0f, false);
    ASSERT_TRUE(hollow);
    EXPECT_EQ(hollow->collider, ball);
    EXPECT_NEAR(hollow->distance, 2.0f, 1e-3f);
    EXPECT_NEAR(hollow->normal.x, 1.0f, 1e-3f);
    // A hollow ray whose end is still inside finds no boundary.
    EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {1, 0, 0}, 1.0f, false));
    // A solid ray of length 0 still starts inside.
    solid = physics.cast_ray({0, 0, 0}, {1, 0, 0}, 0.0f, true);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider, ball);
    EXPECT_EQ(solid->distance, 0.0f);

    hollow = physics.cast_ray({10.5f, 0, 0}, {0, -1, 0}, 100.0f, false);
    ASSERT_TRUE(hollow);
    EXPECT_EQ(hollow->collider, box);
    EXPECT_NEAR(hollow->distance, 1.0f, 1e-3f);

    // Below a height field counts as inside it; a hollow ray meets the surface from beneath.
    solid = physics.cast_ray({28.5f, -5, -1}, {0, 1, 0}, 100.0f, true);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider, ground);
    EXPECT_EQ(solid->distance, 0.0f);
    hollow = physics.cast_ray({28.5f, -5, -1}, {0, 1, 0}, 100.0f, false);
    ASSERT_TRUE(hollow);
    EXPECT_NEAR(hollow->distance, 5.0f, 1e-3f);
    // Where a hollow ray leaves a shape, the normal points out of it, as the sphere's does above: the same normal
    // as a ray from above meets there.
    const auto from_above = physics.cast_ray({28.5f, 50, -1}, {0, -1, 0}, 100.0f, true);
    ASSERT_TRUE(from_above);
    EXPECT_NEAR(glm::length(hollow->normal - from_above->normal), 0.0f, 1e-3f);
    hollow = physics.cast_ray({0, -101, 0}, {0, 1, 0}, 10.0f, false);
    ASSERT_TRUE(hollow);
    EXPECT_EQ(hollow->collider, floor);
    EXPECT_NEAR(hollow->distance, 1.0f, 1e-3f);
    EXPECT_NEAR(hollow->normal.y, 1.0f, 1e-3f);

    // A triangle mesh has no inside: a solid ray from below reaches its surface.
    solid = physics.cast_ray({50, -2, 0}, {0, 1, 0}, 100.0f, true);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider, mesh);
    EXPECT_NEAR(solid->distance, 2.0f, 1e-3f);
}

TEST(RayCast, FiltersByGroupsAndPredicate) {
    PhysicsTestApp app;
    const Entity near_ball = app.world().spawn(*Collider::sphere(0.5f), Transform::from_xyz(2, 0, 0),
                                               engine::CollisionLayers{0x1, engine::CollisionLayers::kAll});
    const Entity body = app.world().spawn(RigidBody::Static, Transform::from_xyz(5, 0, 0));
    const Entity far_part = app.world().spawn(*Collider::sphere(0.5f), Transform{}, engine::ChildOf(body),
                                              engine::CollisionLayers{0x2, engine::CollisionLayers::kAll});
    app.step();
    engine::PhysicsWorld& physics = app.physics();

    EXPECT_EQ(physics.cast_ray({0, 0, 0}, {1, 0, 0}, 10.0f, true)->collider, near_ball);

    std::vector<Entity> asked;
    engine::QueryFilter skip_near;
    skip_near.predicate = [&](Entity e) {
        asked.push_back(e);
        return e != near_ball;
    };
    const auto hit = physics.cast_ray({0, 0, 0}, {1, 0, 0}, 10.0f, true, skip_near);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far_part);  // the predicate sees collider entities, not bodies
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_EQ(asked, (std::vector<Entity>{near_ball, far_part}));  // nearest first

    EXPECT_EQ(physics.cast_ray({0, 0, 0}, {1, 0, 0}, 10.0f, true, engine::QueryFilter{0x2, {}})->collider, far_part);
    EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {1, 0, 0}, 10.0f, true, engine::QueryFilter{0x4, {}}));
    engine::QueryFilter none;
    none.predicate = [](Entity) { return false; };
    EXPECT_FALSE(physics.cast_ray({0, 0, 0}, {1, 0, 0}, 10.0f, true, none));
}

TEST(RayCast, RefusesMeaninglessRays) {
    PhysicsTestApp app;
    app.world().spawn(*Collider::sphere(1.0f), Transform{});
    app.step();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(app.physics().cast_ray({-5, 0, 0}, {0, 0, 0}, 10.0f, true));
    EXPECT_FALSE(app.physics().cast_ray({-5, 0, 0}, {nan, 0, 0}, 10.0f, true));
    EXPECT_FALSE(app.physics().cast_ray({nan, 0, 0}, {1, 0, 0}, 10.0f, true));
    EXPECT_FALSE(app.physics().cast_ray({-5, 0, 0}, {1, 0, 0}, inf, true));
    EXPECT_FALSE(app.physics().cast_ray({-5, 0, 0}, {1, 0, 0}, -1.0f, true));
}

TEST(SpatialQuery, BoundingBoxesAndOverlaps) {
    PhysicsTestApp app;
    const Entity a = app.world().spawn(*Collider::cuboid({2, 2, 2}), Transform::from_xyz(0, 0, 0));
    const Entity b = app.world().spawn(*Collider::sphere(1.0f), Transform::from_xyz(5, 0, 0),
                                       engine::CollisionLayers{0x2, engine::CollisionLayers::kAll});
    const Entity plain = app.world().spawn(Transform{});
    app.step();
    engine::PhysicsWorld& physics = app.physics();

    const auto box = physics.collider_aabb(a);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->min.x, -1.0f, 1e-3f);
    EXPECT_NEAR(box->max.y, 1.0f, 1e-3f);
    EXPECT_FALSE(physics.collider_aabb(plain));

    EXPECT_EQ(physics.colliders_in_aabb({{-10, -10, -10}, {10, 10, 10}}), (std::vector<Entity>{a, b}));
    EXPECT_EQ(physics.colliders_in_aabb({{3, -1, -1}, {4.5f, 1, 1}}), (std::vector<Entity>{b}));
    EXPECT_EQ(physics.colliders_in_aabb({{-10, -10, -10}, {10, 10, 10}}, engine::QueryFilter{0x1, {}}),
              (std::vector<Entity>{a}));

    const Collider probe = *Collider::sphere(0.5f);
    const glm::quat identity(1, 0, 0, 0);
    EXPECT_EQ(physics.colliders_intersecting_shape(probe, {1.3f, 0, 0}, identity), (std::vector<Entity>{a}));
    EXPECT_EQ(physics.colliders_intersecting_shape(probe, {2.5f, 0, 0}, identity), (std::vector<Entity>{}));
    // The corner of the box lies beyond the probe's reach, though their bounding boxes meet.
    EXPECT_EQ(physics.colliders_intersecting_shape(probe, {1.4f, 1.4f, 1.4f}, identity), (std::vector<Entity>{}));
    EXPECT_EQ(physics.colliders_intersecting_shape(*Collider::cuboid({8, 1, 1}), {2.5f, 0, 0}, identity),
              (std::vector<Entity>{a, b}));
    // A rotation of any length names its orientation: the long box turned a quarter about z stands clear of b.
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)) * 3.0f;
    EXPECT_EQ(physics.colliders_intersecting_shape(*Collider::cuboid({8, 1, 1}), {0, 0, 0}, quarter),
              (std::vector<Entity>{a}));
}

TEST(SpatialQuery, ShapeOverlapsRefuseMeaninglessPoses) {
    PhysicsTestApp app;
    app.world().spawn(*Collider::cuboid({2, 2, 2}), Transform{});
    app.step();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        glm::vec3 translation;
        glm::quat rotation;
        engine::ShapeQueryError error;
    } cases[] = {
        {"zero rotation", {0, 0, 0}, glm::quat(0, 0, 0, 0), engine::ShapeQueryError::ZeroRotation},
        {"vanishing rotation", {0, 0, 0}, glm::quat(1e-30f, 0, 0, 0), engine::ShapeQueryError::ZeroRotation},
        {"nan rotation", {0, 0, 0}, glm::quat(nan, 0, 0, 0), engine::ShapeQueryError::NotFinite},
        {"infinite rotation", {0, 0, 0}, glm::quat(1, inf, 0, 0), engine::ShapeQueryError::NotFinite},
        {"nan translation", {nan, 0, 0}, glm::quat(1, 0, 0, 0), engine::ShapeQueryError::NotFinite},
    };
    for (const auto& c : cases) {
        const auto found =
            app.physics().colliders_intersecting_shape(*Collider::sphere(0.5f), c.translation, c.rotation);
        ASSERT_FALSE(found) << c.name;
        EXPECT_EQ(found.error(), c.error) << c.name;
    }
    EXPECT_FALSE(engine::to_string(engine::ShapeQueryError::ZeroRotation).empty());
}

}  // namespace
