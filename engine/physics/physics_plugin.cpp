#include "engine/physics/physics_plugin.hpp"

#include "engine/physics/physics_systems.hpp"

namespace engine {

void PhysicsPlugin::build(App& app) {
    World& world = app.world();
    world.register_component<RigidBody>();
    world.register_component<Collider>();
    world.register_component<CollisionLayers>();
    world.register_component<Sensor>();
    world.register_component<CollisionEventsEnabled>();
    world.register_component<Ccd>();
    world.register_component<Mass>();
    world.register_component<LinearVelocity>();
    world.register_component<AngularVelocity>();
    world.register_component<Sleeping>();

    app.init_resource<PhysicsWorld>().init_resource<ContactGraph>();
    app.add_message<CollisionStarted>().add_message<CollisionEnded>();
    app.configure_sets(FixedPostUpdate,
                       sets(PhysicsSystems::First, PhysicsSystems::Prepare, PhysicsSystems::StepSimulation,
                            PhysicsSystems::Writeback, PhysicsSystems::Last)
                           .chain());
    app.add_systems(FixedPostUpdate, system(prepare_physics_world).in_set(PhysicsSystems::Prepare));
    app.add_systems(FixedPostUpdate, system(step_physics_world).in_set(PhysicsSystems::StepSimulation));
    app.add_systems(FixedPostUpdate, system(write_back_physics_world).in_set(PhysicsSystems::Writeback));
}

}  // namespace engine
