// The components that make an entity a physics body and describe how its colliders take part.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// A body's kind. Dynamic bodies are moved by the simulation and their Transform follows it; static and kinematic
// bodies follow their Transform (a kinematic body pushes dynamic ones with the velocity of its moves).
enum class RigidBody : std::uint8_t { Dynamic, Static, Kinematic };

// Which layers a collider belongs to and which it may touch. Two colliders touch when each one's memberships
// share a layer with the other's filters. A body's colliders are tested together: the body belongs to the union
// of their memberships and touches the union of their filters.
struct CollisionLayers {
    static constexpr std::uint32_t kAll = 0xFFFF'FFFFu;
    std::uint32_t memberships = kAll;
    std::uint32_t filters = kAll;

    bool interacts_with(const CollisionLayers& other) const {
        return (memberships & other.filters) != 0 && (other.memberships & filters) != 0;
    }
    friend bool operator==(const CollisionLayers&, const CollisionLayers&) = default;
};

// A collider that detects overlaps (events, contact graph, queries) without pushing anything.
struct Sensor {
    friend bool operator==(const Sensor&, const Sensor&) = default;
};

// Turns on CollisionStarted and CollisionEnded for a collider; a pair reports when either collider has it.
struct CollisionEventsEnabled {
    friend bool operator==(const CollisionEventsEnabled&, const CollisionEventsEnabled&) = default;
};

// Continuous collision detection for a dynamic body: a body that moves more than `motion_threshold` metres in a
// step is swept along its path, so a fast body cannot pass through a thin one.
struct Ccd {
    float motion_threshold = 0.0f;
    friend bool operator==(const Ccd&, const Ccd&) = default;
};

// A dynamic body's mass; without it a body weighs 1 kg. Inertia follows from the mass and the colliders.
struct Mass {
    float kilograms = 1.0f;
    friend bool operator==(const Mass&, const Mass&) = default;
};

// World-space velocities of a dynamic body, in metres and radians per second. The simulation writes them after
// each step; a value written by the game replaces the body's velocity before the next one.
struct LinearVelocity {
    glm::vec3 value{0.0f};
    friend bool operator==(const LinearVelocity&, const LinearVelocity&) = default;
};

struct AngularVelocity {
    glm::vec3 value{0.0f};
    friend bool operator==(const AngularVelocity&, const AngularVelocity&) = default;
};

// Whether a dynamic body sleeps (rests without being simulated until something touches it). Written after each
// step; the game sets it to put a body to sleep or wake it.
struct Sleeping {
    bool sleeping = false;
    friend bool operator==(const Sleeping&, const Sleeping&) = default;
};

}  // namespace engine
