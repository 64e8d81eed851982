// The physics world resource: the Bullet simulation the physics systems keep in step with the ECS, and the
// spatial queries and impulses the game's systems use between steps.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <tl/expected.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/spatial_query.hpp"

namespace engine {

namespace detail {
struct PhysicsWorldState;
}

enum class ImpulseError : std::uint8_t {
    NotFinite,    // a component of the impulse or the point is infinite or not a number
    MissingBody,  // the entity is not a body the physics world holds (yet: bodies join in the prepare step)
    NotDynamic,   // the body is static or kinematic
};

std::string_view to_string(ImpulseError error);

enum class ShapeQueryError : std::uint8_t {
    NotFinite,     // a component of the translation or the rotation is infinite or not a number
    ZeroRotation,  // the rotation quaternion has no length, so it names no orientation
};

std::string_view to_string(ShapeQueryError error);

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

    glm::vec3 gravity() const;
    void set_gravity(glm::vec3 gravity);

    // The first collider along the ray within `max_distance`, among those the filter accepts. A `solid` ray that
    // starts inside a shape hits it at distance 0; a hollow one reports where it leaves the shape. Triangle meshes
    // are always hollow. A zero or non-finite direction, or a negative or non-finite distance, hits nothing.
    std::optional<RayHit> cast_ray(glm::vec3 origin, glm::vec3 direction, float max_distance, bool solid,
                                   const QueryFilter& filter = {}) const;
    // A collider's world bounding box as of the last step or prepare.
    std::optional<Aabb> collider_aabb(Entity collider) const;
    // The colliders whose bounding boxes meet `box`, in entity order.
    std::vector<Entity> colliders_in_aabb(const Aabb& box, const QueryFilter& filter = {}) const;
    // The colliders that overlap `shape` placed at the given pose, in entity order. Two concave shapes (meshes,
    // height fields, half-spaces) never overlap. The rotation need not be of unit length; a pose that is not
    // finite, or a zero rotation, is refused.
    tl::expected<std::vector<Entity>, ShapeQueryError> colliders_intersecting_shape(
        const Collider& shape, glm::vec3 translation, glm::quat rotation, const QueryFilter& filter = {}) const;

    // Applies a linear impulse at a world point to a dynamic body at once: its velocity changes by the impulse
    // over its mass, and an impulse off its centre of mass also turns it. A zero impulse
    // changes nothing and leaves a sleeping body asleep.
    tl::expected<void, ImpulseError> apply_impulse_at_point(Entity body, glm::vec3 impulse, glm::vec3 point);

    detail::PhysicsWorldState& state() { return *state_; }
    const detail::PhysicsWorldState& state() const { return *state_; }

private:
    std::unique_ptr<detail::PhysicsWorldState> state_;
};

}  // namespace engine
