// A headless application with the physics plugin, one fixed step per update, and a log of what each step
// reported.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "engine/app/time.hpp"
#include "engine/physics/collision_events.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace engine_physics_tests {

struct StepLog {
    int steps = 0;
    std::vector<std::pair<int, engine::CollisionStarted>> started;  // step number, event
    std::vector<std::pair<int, engine::CollisionEnded>> ended;
};

inline void record_step(engine::ResMut<StepLog> log, engine::MessageReader<engine::CollisionStarted> started,
                        engine::MessageReader<engine::CollisionEnded> ended) {
    StepLog& l = log.write();
    ++l.steps;
    for (const engine::CollisionStarted& e : started.read())
        l.started.emplace_back(l.steps, e);
    for (const engine::CollisionEnded& e : ended.read())
        l.ended.emplace_back(l.steps, e);
}

class PhysicsTestApp {
public:
    PhysicsTestApp() {
        engine::App& app = headless_.app();
        app.add_plugins(engine::TransformPlugin{});
        app.add_plugins(engine::PhysicsPlugin{});
        app.init_resource<StepLog>();
        app.add_systems(engine::FixedPostUpdate, engine::system(record_step).in_set(engine::PhysicsSystems::Last));
        world().resource<engine::Time<engine::Fixed>>().set_timestep(
            engine::Duration(kelvane_testing::harness::kHeadlessFrameNs));
    }

    engine::World& world() { return headless_.world(); }
    engine::PhysicsWorld& physics() { return world().resource<engine::PhysicsWorld>(); }
    const StepLog& log() { return world().resource<StepLog>(); }

    // Runs updates until `count` more physics steps have run.
    void step(int count = 1) {
        const int target = log().steps + count;
        for (int guard = 0; log().steps < target && guard < 4 * count + 4; ++guard)
            headless_.update();
        ASSERT_EQ(log().steps, target);
    }

    template <class T>
    const T& get(engine::Entity e) {
        const T* value = world().get<T>(e);
        EXPECT_NE(value, nullptr);
        return *value;
    }

private:
    kelvane_testing::harness::HeadlessApp headless_;
};

}  // namespace engine_physics_tests
