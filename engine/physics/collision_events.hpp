// Messages sent by the physics step when two colliders start or stop touching. A pair reports only when one of
// its colliders has CollisionEventsEnabled; the step compares the touching pairs with those of the step before.
#pragma once

#include <optional>

#include "engine/ecs/entity.hpp"

namespace engine {

// The colliders (first the lesser entity) and the bodies they belong to, if any.
struct CollisionStarted {
    Entity collider1;
    Entity collider2;
    std::optional<Entity> body1;
    std::optional<Entity> body2;
    bool sensor = false;  // either collider is a sensor
    friend bool operator==(const CollisionStarted&, const CollisionStarted&) = default;
};

// Also sent when a collider of a touching pair is removed or despawned.
struct CollisionEnded {
    Entity collider1;
    Entity collider2;
    std::optional<Entity> body1;
    std::optional<Entity> body2;
    bool sensor = false;
    friend bool operator==(const CollisionEnded&, const CollisionEnded&) = default;
};

}  // namespace engine
