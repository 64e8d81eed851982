// The physics plugin: bodies, colliders and their Bullet simulation, stepped in FixedPostUpdate in the sets of
// PhysicsSystems, so game systems can order themselves against the write-back.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

// Chained in this order in FixedPostUpdate. Prepare adds, rebuilds, moves and removes Bullet bodies after the ECS;
// StepSimulation advances the simulation by the fixed step, rewrites the ContactGraph and sends the collision
// events; Writeback copies dynamic bodies' poses, velocities and sleep into their components. First and Last hold
// no engine system: they are places for the game's own work around the physics.
enum class PhysicsSystems { First, Prepare, StepSimulation, Writeback, Last };

// Registers the physics components, PhysicsWorld, ContactGraph, CollisionStarted and CollisionEnded, and the
// three systems. Bodies are entities with RigidBody; a body's colliders are a Collider on it and on the entities
// below it (down to, not into, another body). A Collider under no body is a fixed collider of its own.
class PhysicsPlugin final : public Plugin {
public:
    void build(App& app) override;
};

}  // namespace engine
