// An entity's placement relative to its parent (relative to the world for a root): scale first, then rotation,
// then translation. Right-handed axes: +X right, +Y up, -Z forward. Angles are in radians.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct Transform {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity (w first)
    glm::vec3 scale{1.0f};

    static Transform from_xyz(float x, float y, float z) { return from_translation(glm::vec3(x, y, z)); }
    static Transform from_translation(glm::vec3 translation);
    static Transform from_rotation(glm::quat rotation);
    static Transform from_scale(glm::vec3 scale);

    Transform with_translation(glm::vec3 value) const;
    Transform with_rotation(glm::quat value) const;
    Transform with_scale(glm::vec3 value) const;

    // Turned so that forward points at `target` and up lies as close to `up` as it can. A target at the
    // translation keeps the rotation; an `up` parallel to the direction is replaced by another axis.
    Transform looking_at(glm::vec3 target, glm::vec3 up) const;
    void look_at(glm::vec3 target, glm::vec3 up);
    // As looking_at, with forward along `direction`; a zero direction keeps the rotation.
    Transform looking_to(glm::vec3 direction, glm::vec3 up) const;
    void look_to(glm::vec3 direction, glm::vec3 up);

    // Unit axes of the rotated frame, in the parent's space.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    // Turns about the parent's axes through the entity's own translation.
    void rotate(glm::quat by);
    void rotate_x(float angle);
    void rotate_y(float angle);
    void rotate_z(float angle);
    // A zero axis turns nothing.
    void rotate_axis(glm::vec3 axis, float angle);
    // Turns about the entity's own (rotated) axes.
    void rotate_local(glm::quat by);
    void rotate_local_x(float angle);
    void rotate_local_y(float angle);
    void rotate_local_z(float angle);
    // Turns about `point` in the parent's space, moving the translation with it.
    void rotate_around(glm::vec3 point, glm::quat by);

    // This transform as the parent of `child`: the child's placement in this transform's parent space. Exact
    // unless this scale is non-uniform and the child is rotated (a shear a Transform cannot hold); GlobalTransform
    // composes exactly.
    Transform mul(const Transform& child) const;
    glm::vec3 transform_point(glm::vec3 point) const;
    // The 4x4 matrix translation * rotation * scale.
    glm::mat4 compute_matrix() const;

    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace engine
