// One physics step of 1,000 dynamic boxes dropped onto a rolling 64 x 64 height field: the physics plugin's three
// systems (prepare, step, write-back) over ECS bodies, beside the same Bullet world stepped directly, so the cost of
// keeping the ECS in step shows. Every 240 steps both scenes are built anew (untimed), so the boxes are measured
// while they fall, land and pile up rather than once they sleep.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/app/app.hpp"
#include "engine/app/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collider_data.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/transform/transform.hpp"

namespace {

constexpr int kBodies = 1000;
constexpr int kStepsPerScene = 240;
constexpr std::uint32_t kGrid = 64;
constexpr float kExtent = 100.0f;
const engine::Duration kStep(16'666'667);

engine::Collider rolling_ground() {
    std::vector<float> heights;
    for (std::uint32_t column = 0; column < kGrid; ++column)
        for (std::uint32_t row = 0; row < kGrid; ++row)
            heights.push_back(2.0f * std::sin(0.2f * static_cast<float>(column)) *
                              std::cos(0.15f * static_cast<float>(row)));
    return *engine::Collider::height_field(kGrid, kGrid, heights, {kExtent, 1.0f, kExtent});
}

glm::vec3 body_position(int i) {
    return glm::vec3(static_cast<float>(i % 10) * 2.5f - 11.25f, 6.0f + static_cast<float>(i / 100) * 2.5f,
                     static_cast<float>((i / 10) % 10) * 2.5f - 11.25f);
}

struct EcsScene {
    engine::App app;
    engine::Schedule* schedule = nullptr;

    EcsScene(const engine::Collider& ground, const engine::Collider& box) {
        app.add_plugins(engine::PhysicsPlugin{});
        engine::Time<> time;
        time.advance_by(kStep);
        app.insert_resource(time);
        engine::World& world = app.world();
        world.spawn(engine::RigidBody::Static, ground, engine::Transform{});
        for (int i = 0; i < kBodies; ++i)
            world.spawn(engine::RigidBody::Dynamic, box, engine::Transform::from_translation(body_position(i)),
                        engine::LinearVelocity{}, engine::AngularVelocity{});
        schedule = &app.schedule(engine::FixedPostUpdate);
    }
    void step() { schedule->run(app.world()); }
};

// The same bodies in a Bullet world of their own, with no ECS between steps.
struct BulletScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btCompoundShape> ground_shape;

    BulletScene(const engine::Collider& ground, const engine::Collider& box) {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        const engine::detail::ColliderData& field = ground.data();
        ground_shape = std::make_unique<btCompoundShape>(false);
        ground_shape->addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(field.offset.x, field.offset.y, field.offset.z)),
            field.bullet.get());
        add(ground_shape.get(), 0.0f, glm::vec3(0.0f));
        btCollisionShape* cube = box.data().bullet.get();
        for (int i = 0; i < kBodies; ++i)
            add(cube, 1.0f, body_position(i));
    }
    ~BulletScene() {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void add(btCollisionShape* shape, float mass, glm::vec3 at) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    void step() { world.stepSimulation(1.0f / 60.0f, 0); }
};

template <class Scene>
void run_steps(benchmark::State& state) {
    const engine::Collider ground = rolling_ground();
    const engine::Collider box = *engine::Collider::cuboid(glm::vec3(1.0f));
    auto scene = std::make_unique<Scene>(ground, box);
    int steps = 0;
    for (auto _ : state) {
        if (steps == kStepsPerScene) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<Scene>(ground, box);
            steps = 0;
            state.ResumeTiming();
        }
        scene->step();
        ++steps;
    }
    state.counters["bodies"] = kBodies;
}

void BM_PhysicsStep_EcsBodies(benchmark::State& state) {
    run_steps<EcsScene>(state);
}
void BM_PhysicsStep_BulletWorldAlone(benchmark::State& state) {
    run_steps<BulletScene>(state);
}

BENCHMARK(BM_PhysicsStep_EcsBodies)->Unit(benchmark::kMillisecond)->Iterations(960);
BENCHMARK(BM_PhysicsStep_BulletWorldAlone)->Unit(benchmark::kMillisecond)->Iterations(960);

}  // namespace
