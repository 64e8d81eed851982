#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.hpp"
#include "engine/physics/contact_graph.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/tests/physics_test_app.hpp"
#include "engine/transform/transform.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using engine::Collider;
using engine::Entity;
using engine::RigidBody;
using engine::Transform;
using engine_physics_tests::PhysicsTestApp;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 4 x 4 height field over [-3, 3] x [-3, 3], 3 m high but for one low corner, so that Bullet's vertical
// centring of the field (between 0 and 3) must be undone.
Collider uneven_ground() {
    std::vector<float> heights(16, 3.0f);
    heights[0] = 0.0f;  // row 0, column 0
    return *Collider::height_field(4, 4, heights, {6.0f, 1.0f, 6.0f});
}

Entity spawn_box(PhysicsTestApp& app, glm::vec3 at, RigidBody kind = RigidBody::Dynamic,
                 glm::vec3 size = glm::vec3(1)) {
    return app.world().spawn(kind, *Collider::cuboid(size), Transform::from_translation(at));
}

TEST(PhysicsStep, ABodyFallingOntoAHeightFieldRestsOnItsSurface) {
    PhysicsTestApp app;
    app.world().spawn(RigidBody::Static, uneven_ground(), Transform{});
    const Entity box =
        app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1.0f)), Transform::from_xyz(0.0f, 6.0f, 0.0f),
                          engine::LinearVelocity{}, engine::Sleeping{});
    app.step(180);
    const Transform& t = app.get<Transform>(box);
    EXPECT_NEAR(t.translation.y, 3.5f, 0.01f);
    EXPECT_NEAR(t.translation.x, 0.0f, 0.01f);
    EXPECT_NEAR(t.translation.z, 0.0f, 0.01f);
    EXPECT_LT(glm::length(app.get<engine::LinearVelocity>(box).value), 0.05f);
    // Resting bodies fall asleep, and waking one from the game takes effect.
    app.step(120);
    EXPECT_TRUE(app.get<engine::Sleeping>(box).sleeping);
    app.world().get_mut<engine::Sleeping>(box).set(engine::Sleeping{false});
    app.step();
    EXPECT_FALSE(app.get<engine::Sleeping>(box).sleeping);
}

TEST(PhysicsStep, CollidersTakeTheScaleOfTheirEntities) {
    PhysicsTestApp app;
    spawn_box(app, {0, 0, 0}, RigidBody::Static, {20, 1, 20});
    // A unit box on a body scaled twice, and one on a child scaled three times under an unscaled body.
    const Entity big = app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)),
                                         Transform::from_xyz(-4, 3, 0).with_scale(glm::vec3(2)));
    const Entity holder = app.world().spawn(RigidBody::Dynamic, Transform::from_xyz(4, 4, 0));
    app.world().spawn(*Collider::cuboid(glm::vec3(1)), Transform::from_scale(glm::vec3(3)), engine::ChildOf(holder));
    app.step(120);
    EXPECT_NEAR(app.get<Transform>(big).translation.y, 1.5f, 0.01f);
    EXPECT_NEAR(app.get<Transform>(holder).translation.y, 2.0f, 0.01f);
    EXPECT_EQ(app.get<Transform>(big).scale, glm::vec3(2));  // write-back keeps the scale
}

TEST(PhysicsStep, SleepingBodiesWakeWhenTheirSupportMovesOrGoes) {
    for (const bool despawn : {true, false}) {
        SCOPED_TRACE(despawn ? "despawned" : "moved");
        PhysicsTestApp app;
        const Entity ground = spawn_box(app, {0, 0, 0}, RigidBody::Static, {10, 1, 10});
        const Entity box = app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)),
                                             Transform::from_xyz(0, 1.5f, 0), engine::Sleeping{});
        app.step(200);
        ASSERT_TRUE(app.get<engine::Sleeping>(box).sleeping);
        if (despawn)
            app.world().despawn(ground);
        else
            app.world().get_mut<Transform>(ground).set(Transform::from_xyz(0, -3, 0));
        app.step(60);
        EXPECT_LT(app.get<Transform>(box).translation.y, despawn ? -1.0f : 0.0f);
    }
}

// Each body that goes wakes what touches it; thousands going in one step must not scan every contact each.
TEST(PhysicsStep, DespawningThousandsOfBodiesTakesOneStep) {
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Collider ball = *Collider::sphere(0.5f);
    std::vector<Entity> balls;
    // Close enough for the broadphase to pair each ball with its neighbours.
    for (int i = 0; i < 12000; ++i)
        balls.push_back(app.world().spawn(
            RigidBody::Dynamic, ball,
            Transform::from_xyz(static_cast<float>(i % 100) * 1.1f, static_cast<float>(i / 100) * 1.1f, 0.0f)));
    app.step();
    for (Entity e : balls)
        app.world().despawn(e);
    const auto start = std::chrono::steady_clock::now();
    app.step();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_FALSE(app.physics().collider_aabb(balls.front()));
}

// Moving a kinematic body wakes what rests on it; a crowd of them moving each step must not scan every contact
// once per body, so the steps in which they move cost little more than those in which they stand.
TEST(PhysicsStep, MovingHundredsOfKinematicBodiesCostsLittleMoreThanStandingStill) {
    PhysicsTestApp app;
    spawn_box(app, {0, -0.5f, 0}, RigidBody::Static, {400, 1, 400});
    const Collider ball = *Collider::sphere(0.5f);
    for (int i = 0; i < 5000; ++i)
        app.world().spawn(
            RigidBody::Dynamic, ball,
            Transform::from_xyz(static_cast<float>(i % 100) * 1.1f, 0.5f, static_cast<float>(i / 100) * 1.1f));
    std::vector<Entity> walkers;
    for (int i = 0; i < 1000; ++i)
        walkers.push_back(app.world().spawn(RigidBody::Kinematic, ball,
                                            Transform::from_xyz(static_cast<float>(i % 100) * 1.1f, 0.5f,
                                                                -50.0f - static_cast<float>(i / 100) * 1.1f)));
    app.step(5);
    const auto time_steps = [&](bool move) {
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < 5; ++s) {
            if (move)
                for (Entity walker : walkers)
                    app.world().get_mut<Transform>(walker).write().translation.x += 0.01f;
            app.step();
        }
        return std::chrono::steady_clock::now() - start;
    };
    const auto standing = time_steps(false);
    const auto moving = time_steps(true);
    EXPECT_LT(moving, standing * 3);
}

TEST(PhysicsStep, ABodyUnderAParentKeepsItsTransformLocal) {
    PhysicsTestApp app;
    spawn_box(app, {10.0f, 0.0f, 0.0f}, RigidBody::Static, {4.0f, 1.0f, 4.0f});
    const Entity parent = app.world().spawn(Transform::from_xyz(10.0f, 0.0f, 0.0f));
    const Entity box = spawn_box(app, {0.0f, 3.0f, 0.0f});
    app.world().insert(box, engine::ChildOf(parent));
    app.step(120);
    const Transform& t = app.get<Transform>(box);
    EXPECT_NEAR(t.translation.x, 0.0f, 0.01f);
    EXPECT_NEAR(t.translation.y, 1.0f, 0.01f);  // on the ground box's top at y = 0.5
}

TEST(PhysicsStep, ABodyUnderAParentFlattenedToZeroScaleKeepsAFiniteTransform) {
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity parent = app.world().spawn(Transform::from_xyz(1.0f, 0.0f, 0.0f));
    const Entity ball = app.world().spawn(RigidBody::Dynamic, *Collider::sphere(0.5f), Transform{},
                                          engine::LinearVelocity{{1, 0, 0}}, engine::ChildOf(parent));
    app.step(2);
    const glm::vec3 before = app.get<Transform>(ball).translation;
    app.world().get_mut<Transform>(parent).set(Transform::from_xyz(1.0f, 0.0f, 0.0f).with_scale({0.0f, 1.0f, 1.0f}));
    app.step(2);
    const Transform& t = app.get<Transform>(ball);
    EXPECT_EQ(t.translation, before);
    EXPECT_TRUE(std::isfinite(t.rotation.w));
}

struct LayerCase {
    std::string name;
    engine::CollisionLayers falling;
    engine::CollisionLayers ground;
    bool collide;
};

TEST(PhysicsStep, CollisionLayersDecideWhichBodiesTouch) {
    const std::vector<LayerCase> cases = {
        {"default layers", {}, {}, true},
        {"shared layer both ways", {0x1, 0x2}, {0x2, 0x1}, true},
        {"ground does not filter the faller", {0x1, 0x2}, {0x2, 0x4}, false},
        {"faller does not filter the ground", {0x1, 0x4}, {0x2, 0x1}, false},
        {"prefab masks against the defaults", {0x1, 0x4F}, {}, true},
        {"contact-event layer outside the prefab filter", {0x1, 0x4F}, {0x10, 0x10}, false},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestApp app;
        const Entity ground = spawn_box(app, {0, 0, 0}, RigidBody::Static, {10, 1, 10});
        app.world().insert(ground, c.ground);
        const Entity box = spawn_box(app, {0, 2, 0});
        app.world().insert(box, c.falling);
        app.step(90);
        const float y = app.get<Transform>(box).translation.y;
        if (c.collide) {
            EXPECT_NEAR(y, 1.0f, 0.01f);
        } else {
            EXPECT_LT(y, -1.0f);
        }
    }
}

// Start and end events come in the step in which the contact graph gains or loses the pair.
TEST(PhysicsStep, CollisionEventsStartAndEndInTheStepsTheContactDoes) {
    PhysicsTestApp app;
    const Entity ground = spawn_box(app, {0, 0, 0}, RigidBody::Static, {10, 1, 10});
    const Entity ball = app.world().spawn(RigidBody::Dynamic, *Collider::sphere(0.5f), Transform::from_xyz(0, 2, 0),
                                          engine::CollisionEventsEnabled{});
    int first_touch = 0;
    for (int i = 0; i < 90 && first_touch == 0; ++i) {
        app.step();
        if (app.world().resource<engine::ContactGraph>().pair(ball, ground))
            first_touch = app.log().steps;
    }
    ASSERT_GT(first_touch, 1);
    app.step(30);
    ASSERT_EQ(app.log().started.size(), 1u);
    EXPECT_EQ(app.log().started[0].first, first_touch);
    const engine::CollisionStarted& s = app.log().started[0].second;
    EXPECT_EQ(std::minmax(s.collider1, s.collider2), std::minmax(ball, ground));
    EXPECT_EQ(s.collider1 == ball ? s.body1 : s.body2, std::optional(ball));
    EXPECT_FALSE(s.sensor);
    EXPECT_TRUE(app.log().ended.empty());

    // Lifted clear by the game: the contact ends in the next step.
    app.world().get_mut<Transform>(ball).set(Transform::from_xyz(0, 5, 0));
    app.step();
    EXPECT_EQ(app.world().resource<engine::ContactGraph>().pair(ball, ground), nullptr);
    ASSERT_EQ(app.log().ended.size(), 1u);
    EXPECT_EQ(app.log().ended[0].first, app.log().steps);

    // Falling back starts a second contact; despawning the ball ends it in the next step.
    app.step(90);
    ASSERT_EQ(app.log().started.size(), 2u);
    app.world().despawn(ball);
    app.step();
    ASSERT_EQ(app.log().ended.size(), 2u);
    EXPECT_EQ(app.log().ended[1].first, app.log().steps);
}

TEST(PhysicsStep, PairsWithoutTheEventSwitchAreInTheGraphButSendNothing) {
    PhysicsTestApp app;
    const Entity ground = spawn_box(app, {0, 0, 0}, RigidBody::Static, {10, 1, 10});
    const Entity box = spawn_box(app, {0, 1.5f, 0});
    app.step(60);
    const engine::ContactPair* pair = app.world().resource<engine::ContactGraph>().pair(ground, box);
    ASSERT_NE(pair, nullptr);
    ASSERT_FALSE(pair->manifolds.empty());
    ASSERT_FALSE(pair->manifolds[0].points.empty());
    // The normal points from the first collider towards the second.
    const float up = pair->collider1 == ground ? 1.0f : -1.0f;
    EXPECT_NEAR(pair->manifolds[0].normal.y, up, 1e-3f);
    EXPECT_NEAR(pair->manifolds[0].points[0].point.y, 0.5f, 0.02f);
    EXPECT_TRUE(app.log().started.empty());
}

// A contact with a mesh child of a compound body names that child, not the child whose index equals the triangle's.
TEST(PhysicsStep, ContactsWithAMeshChildNameTheMesh) {
    PhysicsTestApp app;
    const Entity body = app.world().spawn(RigidBody::Static, Transform{});
    const Entity box =
        app.world().spawn(*Collider::cuboid(glm::vec3(1)), Transform::from_xyz(50, 0, 0), engine::ChildOf(body));
    // Four triangles around a centre vertex; the ball lands on triangle 0 (-z side), as the box is child 0.
    const std::vector<glm::vec3> fan = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {0, 0, 0}};
    const Entity mesh = app.world().spawn(*Collider::trimesh(fan, {{0, 1, 4}, {1, 3, 4}, {3, 2, 4}, {2, 0, 4}}),
                                          Transform{}, engine::ChildOf(body));
    const Entity ball = app.world().spawn(RigidBody::Dynamic, *Collider::sphere(0.5f),
                                          Transform::from_xyz(0.2f, 2, -2.5f), engine::CollisionEventsEnabled{});
    app.step(90);
    ASSERT_NEAR(app.get<Transform>(ball).translation.y, 0.5f, 0.01f);
    const engine::ContactGraph& graph = app.world().resource<engine::ContactGraph>();
    EXPECT_NE(graph.pair(ball, mesh), nullptr);
    EXPECT_EQ(graph.pair(ball, box), nullptr);
    ASSERT_EQ(app.log().started.size(), 1u);
    EXPECT_EQ(std::minmax(app.log().started[0].second.collider1, app.log().started[0].second.collider2),
              std::minmax(ball, mesh));
}

TEST(PhysicsStep, SensorsReportOverlapsWithoutPushing) {
    PhysicsTestApp app;
    const Entity zone = app.world().spawn(*Collider::cuboid({4, 1, 4}), engine::Sensor{},
                                          engine::CollisionEventsEnabled{}, Transform::from_xyz(0, 1, 0));
    const Entity ball = app.world().spawn(RigidBody::Dynamic, *Collider::sphere(0.25f), Transform::from_xyz(0, 3, 0));
    app.step(90);
    EXPECT_LT(app.get<Transform>(ball).translation.y, -1.0f);  // fell straight through
    ASSERT_EQ(app.log().started.size(), 1u);
    ASSERT_EQ(app.log().ended.size(), 1u);
    EXPECT_TRUE(app.log().started[0].second.sensor);
    EXPECT_LT(app.log().started[0].first, app.log().ended[0].first);
    const engine::CollisionStarted& s = app.log().started[0].second;
    EXPECT_EQ(s.collider1 == zone ? s.body1 : s.body2, std::nullopt);  // a lone collider belongs to no body
}

TEST(PhysicsStep, ABodysSensorFollowsItAndIgnoresIt) {
    PhysicsTestApp app;
    spawn_box(app, {0, 0, 0}, RigidBody::Static, {10, 1, 10});
    const Entity body = spawn_box(app, {0, 3, 0});
    const Entity sensor = app.world().spawn(*Collider::sphere(2.0f), engine::Sensor{}, engine::CollisionEventsEnabled{},
                                            Transform::from_xyz(0, 1, 0), engine::ChildOf(body));
    app.step(90);
    EXPECT_NEAR(app.get<Transform>(body).translation.y, 1.0f, 0.01f);  // the sensor does not hold the body up
    const auto zone = app.physics().collider_aabb(sensor);
    ASSERT_TRUE(zone);
    EXPECT_NEAR(zone->min.y, 0.0f, 0.02f);  // centred 1 m above the resting body
    EXPECT_EQ(app.world().resource<engine::ContactGraph>().pair(body, sensor), nullptr);
    ASSERT_EQ(app.log().started.size(), 1u);  // the ground only
    EXPECT_EQ(app.log().started[0].second.collider1 == sensor ? app.log().started[0].second.body1
                                                              : app.log().started[0].second.body2,
              std::optional(body));
}

// A body's colliders on child entities form one shape that moves with the body.
TEST(PhysicsStep, ChildCollidersMoveWithTheirBody) {
    PhysicsTestApp app;
    // Two boxes on children either side of the body's origin, and none on the body itself.
    spawn_box(app, {0, 0, 0}, RigidBody::Static, {10, 1, 2});
    const Entity body = app.world().spawn(RigidBody::Dynamic, Transform::from_xyz(0, 3, 0));
    const Entity child =
        app.world().spawn(*Collider::cuboid(glm::vec3(1)), Transform::from_xyz(3, 0, 0), engine::ChildOf(body));
    const Entity other =
        app.world().spawn(*Collider::cuboid(glm::vec3(1)), Transform::from_xyz(-3, 0, 0), engine::ChildOf(body));
    app.step(120);
    EXPECT_NEAR(app.get<Transform>(body).translation.y, 1.0f, 0.02f);
    EXPECT_EQ(app.get<Transform>(child).translation, glm::vec3(3, 0, 0));
    for (const auto& [collider, min_x] : {std::pair{child, 2.5f}, std::pair{other, -3.5f}}) {
        const auto box = app.physics().collider_aabb(collider);
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->min.x, min_x, 0.02f);
        EXPECT_NEAR(box->min.y, 0.5f, 0.02f);
    }

    // A body whose only collider hangs off to one side balances on it: its centre of mass is the collider's.
    spawn_box(app, {0, 0, 10}, RigidBody::Static, {2, 1, 2});
    const Entity lopsided = app.world().spawn(RigidBody::Dynamic, Transform::from_xyz(-3, 3, 10),
                                              engine::LinearVelocity{}, engine::AngularVelocity{});
    app.world().spawn(*Collider::cuboid(glm::vec3(1)), Transform::from_xyz(3, 0, 0), engine::ChildOf(lopsided));
    app.step(120);
    EXPECT_NEAR(app.get<Transform>(lopsided).translation.y, 1.0f, 0.02f);
    EXPECT_NEAR(glm::angle(app.get<Transform>(lopsided).rotation), 0.0f, 1e-3f);
    // An impulse through that centre pushes it without turning it (but for a trace from the ground it leaves);
    // one at the body's origin, 3 m away, would spin it at tens of radians per second.
    ASSERT_TRUE(app.physics().apply_impulse_at_point(lopsided, {0, 3, 0}, {0, 1, 10}));
    app.step();
    EXPECT_GT(app.get<engine::LinearVelocity>(lopsided).value.y, 1.0f);
    EXPECT_LT(glm::length(app.get<engine::AngularVelocity>(lopsided).value), 0.01f);

    // Moving a kinematic body carries its children's colliders.
    const Entity kinematic = app.world().spawn(RigidBody::Kinematic, Transform::from_xyz(20, 0, 0));
    const Entity arm =
        app.world().spawn(*Collider::sphere(0.5f), Transform::from_xyz(0, 0, 2), engine::ChildOf(kinematic));
    app.step();
    app.world().get_mut<Transform>(kinematic).set(
        Transform::from_xyz(20, 5, 0).with_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))));
    app.step();
    const auto moved = app.physics().collider_aabb(arm);
    ASSERT_TRUE(moved);
    EXPECT_NEAR((moved->min.x + moved->max.x) * 0.5f, 22.0f, 1e-4f);  // (0, 0, 2) turned a quarter about y
    EXPECT_NEAR((moved->min.y + moved->max.y) * 0.5f, 5.0f, 1e-4f);
    const auto hit = app.physics().cast_ray({22, 5, 10}, {0, 0, -1}, 20.0f, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, arm);

    // A collider added to a body later joins its shape.
    const Entity late =
        app.world().spawn(*Collider::sphere(0.5f), Transform::from_xyz(0, 3, 0), engine::ChildOf(kinematic));
    app.step();
    EXPECT_TRUE(app.physics().collider_aabb(late));
    app.world().despawn(late);
    app.step();
    EXPECT_FALSE(app.physics().collider_aabb(late));
}

TEST(PhysicsStep, AColliderThatLosesItsBodyStaysAsAFixedCollider) {
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity box = app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)), Transform{},
                                         engine::LinearVelocity{{0, 0, 3}});
    app.step();
    app.world().remove<RigidBody>(box);
    app.step(60);
    const Transform& t = app.get<Transform>(box);
    EXPECT_NEAR(t.translation.z, 0.05f, 1e-4f);  // moved one step, then stood still
    const auto hit = app.physics().cast_ray({0, 10, t.translation.z}, {0, -1, 0}, 20.0f, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
}

TEST(PhysicsStep, NonFiniteInputLeavesTheBodyAsItWas) {
    kelvane_testing::logging::LogCapture capture;
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity box = app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)), Transform{},
                                         engine::LinearVelocity{{1, 0, 0}});
    const Entity other = spawn_box(app, {0, 5, 0}, RigidBody::Kinematic);
    // A zero quaternion is finite but turns nothing: Bullet would collapse the box to its margin.
    const Entity unturned = spawn_box(app, {0, 10, 0}, RigidBody::Static);
    app.step();
    app.world().get_mut<engine::LinearVelocity>(box).set(engine::LinearVelocity{{kNaN, 0, 0}});
    app.world().get_mut<Transform>(other).set(Transform::from_xyz(kNaN, 5, 0));
    app.world().get_mut<Transform>(unturned).write().rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    app.step(3);
    EXPECT_TRUE(std::isfinite(app.get<Transform>(box).translation.x));
    EXPECT_NEAR(app.get<Transform>(box).translation.x, 4.0f / 60.0f, 1e-4f);  // still at its last velocity
    for (const auto& [body, low] : {std::pair{other, 4.5f}, std::pair{unturned, 9.5f}}) {
        const auto kept = app.physics().collider_aabb(body);
        ASSERT_TRUE(kept);
        EXPECT_NEAR(kept->min.y, low, 1e-4f);
    }
    EXPECT_EQ(capture.count("body pose, collider placement or velocity is not finite, or a rotation is zero; the "
                            "body keeps its last state"),
              3u);  // once per body
}

TEST(PhysicsStep, ABodyWithoutAUsableMassWeighsOneKilogramAndSaysSoOnce) {
    kelvane_testing::logging::LogCapture capture;
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity box = app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)), Transform{},
                                         engine::Mass{-2.0f}, engine::LinearVelocity{}, engine::Sleeping{});
    app.step(30);
    ASSERT_TRUE(app.physics().apply_impulse_at_point(box, {3, 0, 0}, {0, 0, 0}));
    app.step();
    EXPECT_NEAR(app.get<engine::LinearVelocity>(box).value.x, 3.0f, 1e-5f);
    EXPECT_EQ(capture.count("body mass is not a positive number; using 1 kg"), 1u);
    // Fixed and broken again, it says so again.
    app.world().insert(box, engine::Mass{2.0f});
    app.step();
    app.world().insert(box, engine::Mass{kNaN});
    app.step(5);
    EXPECT_EQ(capture.count("body mass is not a positive number; using 1 kg"), 2u);
}

std::vector<Transform> pile_of_boxes(int steps) {
    PhysicsTestApp app;
    app.world().spawn(RigidBody::Static, uneven_ground(), Transform{});
    std::vector<Entity> boxes;
    for (int i = 0; i < 24; ++i) {
        const float x = static_cast<float>(i % 3) * 0.7f - 0.7f;
        const float z = static_cast<float>((i / 3) % 3) * 0.7f - 0.7f;
        boxes.push_back(app.world().spawn(
            RigidBody::Dynamic, *Collider::cuboid(glm::vec3(0.5f)),
            Transform::from_xyz(x, 4.0f + static_cast<float>(i) * 0.6f, z)
                .with_rotation(glm::angleAxis(0.3f * static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 3))))));
    }
    app.step(steps);
    std::vector<Transform> out;
    for (Entity e : boxes)
        out.push_back(app.get<Transform>(e));
    return out;
}

TEST(PhysicsStep, TwoRunsGiveIdenticalPositions) {
    const std::vector<Transform> first = pile_of_boxes(150);
    const std::vector<Transform> second = pile_of_boxes(150);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i], second[i]);  // bit for bit
    }
}

TEST(PhysicsStep, GameWrittenVelocitiesDriveDynamicBodies) {
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity box = app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)), Transform{},
                                         engine::LinearVelocity{}, engine::AngularVelocity{});
    app.step();
    app.world().get_mut<engine::LinearVelocity>(box).set(engine::LinearVelocity{{6, 0, 0}});
    app.step(60);
    EXPECT_NEAR(app.get<Transform>(box).translation.x, 6.0f, 0.01f);
    EXPECT_NEAR(app.get<engine::LinearVelocity>(box).value.x, 6.0f, 1e-4f);
}

TEST(PhysicsStep, ImpulsesChangeVelocityByTheBodysMass) {
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity box =
        app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)), Transform{}, engine::Mass{2.0f},
                          engine::LinearVelocity{}, engine::AngularVelocity{}, engine::Sleeping{});
    const Entity wall = spawn_box(app, {5, 0, 0}, RigidBody::Static);
    app.step();
    engine::PhysicsWorld& physics = app.physics();

    EXPECT_EQ(physics.apply_impulse_at_point(box, {kNaN, 0, 0}, {0, 0, 0}).error(), engine::ImpulseError::NotFinite);
    EXPECT_EQ(physics.apply_impulse_at_point(wall, {1, 0, 0}, {5, 0, 0}).error(), engine::ImpulseError::NotDynamic);
    EXPECT_EQ(physics.apply_impulse_at_point(app.world().spawn_empty(), {1, 0, 0}, {0, 0, 0}).error(),
              engine::ImpulseError::MissingBody);

    // Through the centre of mass, twice in one step: only the linear velocity changes, by the sum over the mass.
    ASSERT_TRUE(physics.apply_impulse_at_point(box, {0, 0, 2}, {0, 0, 0}));
    ASSERT_TRUE(physics.apply_impulse_at_point(box, {0, 0, 2}, {0, 0, 0}));
    app.step();
    EXPECT_NEAR(app.get<engine::LinearVelocity>(box).value.z, 2.0f, 1e-5f);
    EXPECT_EQ(app.get<engine::AngularVelocity>(box).value, glm::vec3(0.0f));

    // Off the centre it also turns the body.
    ASSERT_TRUE(physics.apply_impulse_at_point(box, {0, 0, 2}, {0.5f, 0, 0}));
    app.step();
    EXPECT_GT(glm::length(app.get<engine::AngularVelocity>(box).value), 0.1f);
}

TEST(PhysicsStep, AZeroImpulseLeavesASleepingBodyAsleep) {
    PhysicsTestApp app;
    app.physics().set_gravity(glm::vec3(0.0f));
    const Entity box =
        app.world().spawn(RigidBody::Dynamic, *Collider::cuboid(glm::vec3(1)), Transform{}, engine::Sleeping{});
    app.step();
    app.world().get_mut<engine::Sleeping>(box).set(engine::Sleeping{true});
    app.step();
    ASSERT_TRUE(app.physics().apply_impulse_at_point(box, {0, 0, 0}, {1, 0, 0}));
    app.step();
    EXPECT_TRUE(app.get<engine::Sleeping>(box).sleeping);
    ASSERT_TRUE(app.physics().apply_impulse_at_point(box, {0, 1, 0}, {0, 0, 0}));
    app.step();
    EXPECT_FALSE(app.get<engine::Sleeping>(box).sleeping);
}

// A fast small ball passes a thin wall between two steps unless it is swept.
TEST(PhysicsStep, ContinuousCollisionDetectionStopsFastBodies) {
    for (const bool swept : {false, true}) {
        SCOPED_TRACE(swept ? "swept" : "not swept");
        PhysicsTestApp app;
        app.physics().set_gravity(glm::vec3(0.0f));
        spawn_box(app, {0, 0, 0}, RigidBody::Static, {0.05f, 10, 10});
        const Entity ball = app.world().spawn(RigidBody::Dynamic, *Collider::sphere(0.1f),
                                              Transform::from_xyz(-3, 0, 0), engine::LinearVelocity{{240, 0, 0}});
        if (swept)
            app.world().insert(ball, engine::Ccd{});
        app.step(3);
        const float x = app.get<Transform>(ball).translation.x;
        if (swept) {
            EXPECT_LT(x, 0.0f);
        } else {
            EXPECT_GT(x, 1.0f);
        }
    }
}

}  // namespace
