// An entity's placement in the world, composed from the Transforms along its ancestry by propagation. Stored as
// an affine transform (a 3x3 linear part and a translation), so the shear that a non-uniform scale under a
// rotation produces is kept exactly.
#pragma once

#include <tuple>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/transform/transform.hpp"

namespace engine {

class GlobalTransform {
public:
    // The identity.
    GlobalTransform() = default;
    GlobalTransform(const glm::mat3& linear, glm::vec3 translation) : linear_(linear), translation_(translation) {}

    static GlobalTransform from(const Transform& transform);
    // The affine part of `matrix`; its last row is taken to be (0, 0, 0, 1).
    static GlobalTransform from_matrix(const glm::mat4& matrix);

    glm::vec3 translation() const { return translation_; }
    const glm::mat3& linear() const { return linear_; }

    // Scale, rotation and translation that reproduce this transform, shear aside. A mirroring is carried by a
    // negative x scale; a zero scale on any axis leaves the rotation at identity.
    std::tuple<glm::vec3, glm::quat, glm::vec3> to_scale_rotation_translation() const;
    // The same decomposition as a Transform, e.g. to keep a world placement when detaching an entity.
    Transform compute_transform() const;
    glm::mat4 compute_matrix() const;

    glm::vec3 transform_point(glm::vec3 point) const { return linear_ * point + translation_; }
    // This transform as the parent of `child`: the child's placement in the world.
    GlobalTransform mul_transform(const Transform& child) const;
    GlobalTransform mul(const GlobalTransform& child) const;

    // Unit axes of the placed frame in world space; the unrotated axis when the frame is collapsed.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    friend bool operator==(const GlobalTransform&, const GlobalTransform&) = default;

private:
    glm::mat3 linear_{1.0f};
    glm::vec3 translation_{0.0f};
};

}  // namespace engine
