// Which colliders touch after the last physics step, with their contact manifolds.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ecs/entity.hpp"

namespace engine {

struct ContactPoint {
    glm::vec3 point{0.0f};     // world position on the first collider's surface
    float penetration = 0.0f;  // depth of overlap; negative while the surfaces are still apart
};

struct ContactManifold {
    glm::vec3 normal{0.0f};  // unit world normal pointing from the first collider towards the second
    std::vector<ContactPoint> points;
};

// Two touching colliders: the first is the lesser entity. `body1` and `body2` are the bodies they belong to, if
// any; `sensor` is set when either collider is a sensor.
struct ContactPair {
    Entity collider1;
    Entity collider2;
    std::optional<Entity> body1;
    std::optional<Entity> body2;
    bool sensor = false;
    std::vector<ContactManifold> manifolds;
};

// A resource rewritten by every physics step.
class ContactGraph {
public:
    // The pair of two colliders, in either order; null when they do not touch.
    const ContactPair* pair(Entity a, Entity b) const;
    // Every pair, ordered by first collider, then second.
    std::span<const ContactPair> pairs() const { return pairs_; }
    // The pairs a collider takes part in, in the order of pairs().
    std::vector<const ContactPair*> pairs_with(Entity collider) const;

    // Replaces the pairs; they must be ordered as pairs() lists them.
    void assign(std::vector<ContactPair> pairs) { pairs_ = std::move(pairs); }

private:
    std::vector<ContactPair> pairs_;
};

}  // namespace engine
