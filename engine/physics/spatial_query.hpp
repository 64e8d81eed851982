// The shapes of spatial queries against the physics world: ray hits, filters and bounding boxes.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/physics/rigid_body.hpp"

namespace engine {

// An axis-aligned box in world space.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool intersects(const Aabb& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    friend bool operator==(const Aabb&, const Aabb&) = default;
};

// Which colliders a query considers: those with a membership among `groups` that `predicate` (when set) accepts.
// The predicate is asked in the order the query meets the colliders, nearest first for rays.
struct QueryFilter {
    std::uint32_t groups = CollisionLayers::kAll;
    std::function<bool(Entity)> predicate;
};

// The first accepted collider along a ray.
struct RayHit {
    Entity collider;
    float distance = 0.0f;   // along the normalised direction
    glm::vec3 point{0.0f};   // world position of the hit
    glm::vec3 normal{0.0f};  // unit surface normal there; zero for a solid ray that starts inside
};

}  // namespace engine
