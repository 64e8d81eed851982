// The three systems of the physics step (see PhysicsSystems).
#pragma once

#include "engine/app/time.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision_events.hpp"
#include "engine/physics/contact_graph.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

// Every entity as the hierarchy walk sees it: where it sits and what it adds to a body.
using PhysicsNodes = Query<Opt<const Transform&>, Opt<const ChildOf&>, Opt<const Children&>, Has<RigidBody>,
                           Opt<const Collider&>, Opt<const CollisionLayers&>, Has<Sensor>, Has<CollisionEventsEnabled>>;

using PhysicsBodies = Query<Entity, const RigidBody&, Opt<const Transform&>, Opt<const Ccd&>, Opt<const Mass&>,
                            Opt<const LinearVelocity&>, Opt<const AngularVelocity&>, Opt<const Sleeping&>>;

using PhysicsWriteback = Query<Entity, Mut<Transform>, Opt<const ChildOf&>, Opt<Mut<LinearVelocity>>,
                               Opt<Mut<AngularVelocity>>, Opt<Mut<Sleeping>>, With<RigidBody>>;

void prepare_physics_world(ResMut<PhysicsWorld> physics, PhysicsBodies bodies, PhysicsNodes nodes,
                           Query<Entity, With<Collider>, Without<RigidBody>> lone_colliders);

void step_physics_world(ResMut<PhysicsWorld> physics, Res<Time<>> time, ResMut<ContactGraph> graph,
                        MessageWriter<CollisionStarted> started, MessageWriter<CollisionEnded> ended);

void write_back_physics_world(ResMut<PhysicsWorld> physics, PhysicsWriteback bodies, PhysicsNodes nodes);

}  // namespace engine
