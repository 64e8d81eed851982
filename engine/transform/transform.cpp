#include "engine/transform/transform.hpp"

#include <cmath>

namespace engine {

namespace {
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, -1.0f};
// Shorter directions than this carry no usable orientation.
constexpr float kMinDirectionLength = 1e-6f;
}  // namespace

Transform Transform::from_translation(glm::vec3 translation) {
    Transform t;
    t.translation = translation;
    return t;
}

Transform Transform::from_rotation(glm::quat rotation) {
    Transform t;
    t.rotation = rotation;
    return t;
}

Transform Transform::from_scale(glm::vec3 scale) {
    Transform t;
    t.scale = scale;
    return t;
}

Transform Transform::with_translation(glm::vec3 value) const {
    Transform t = *this;
    t.translation = value;
    return t;
}

Transform Transform::with_rotation(glm::quat value) const {
    Transform t = *this;
    t.rotation = value;
    return t;
}

Transform Transform::with_scale(glm::vec3 value) const {
    Transform t = *this;
    t.scale = value;
    return t;
}

Transform Transform::looking_at(glm::vec3 target, glm::vec3 up) const {
    Transform t = *this;
    t.look_at(target, up);
    return t;
}

void Transform::look_at(glm::vec3 target, glm::vec3 up) {
    look_to(target - translation, up);
}

Transform Transform::looking_to(glm::vec3 direction, glm::vec3 up) const {
    Transform t = *this;
    t.look_to(direction, up);
    return t;
}

void Transform::look_to(glm::vec3 direction, glm::vec3 up) {
    const float length = glm::length(direction);
    // Also rejects NaN.
    if (!(length > kMinDirectionLength))
        return;
    const glm::vec3 forward_axis = direction / length;
    glm::vec3 right_axis = glm::cross(forward_axis, up);
    if (!(glm::length(right_axis) > kMinDirectionLength)) {
        // Any axis across the direction will do; take the world axis least aligned with it.
        const glm::vec3 helper = std::abs(forward_axis.y) < 0.9f ? kUp : glm::vec3(0.0f, 0.0f, 1.0f);
        right_axis = glm::cross(forward_axis, helper);
    }
    right_axis = glm::normalize(right_axis);
    const glm::vec3 up_axis = glm::cross(right_axis, forward_axis);
    rotation = glm::normalize(glm::quat_cast(glm::mat3(right_axis, up_axis, -forward_axis)));
}

glm::vec3 Transform::forward() const {
    return rotation * kForward;
}
glm::vec3 Transform::right() const {
    return rotation * kRight;
}
glm::vec3 Transform::up() const {
    return rotation * kUp;
}

void Transform::rotate(glm::quat by) {
    rotation = by * rotation;
}
void Transform::rotate_x(float angle) {
    rotate(glm::angleAxis(angle, kRight));
}
void Transform::rotate_y(float angle) {
    rotate(glm::angleAxis(angle, kUp));
}
void Transform::rotate_z(float angle) {
    rotate(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
}
void Transform::rotate_axis(glm::vec3 axis, float angle) {
    const float length = glm::length(axis);
    if (!(length > kMinDirectionLength))
        return;
    rotate(glm::angleAxis(angle, axis / length));
}

void Transform::rotate_local(glm::quat by) {
    rotation = rotation * by;
}
void Transform::rotate_local_x(float angle) {
    rotate_local(glm::angleAxis(angle, kRight));
}
void Transform::rotate_local_y(float angle) {
    rotate_local(glm::angleAxis(angle, kUp));
}
void Transform::rotate_local_z(float angle) {
    rotate_local(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
}

void Transform::rotate_around(glm::vec3 point, glm::quat by) {
    translation = point + by * (translation - point);
    rotate(by);
}

Transform Transform::mul(const Transform& child) const {
    Transform out;
    out.translation = transform_point(child.translation);
    out.rotation = rotation * child.rotation;
    out.scale = scale * child.scale;
    return out;
}

glm::vec3 Transform::transform_point(glm::vec3 point) const {
    return rotation * (scale * point) + translation;
}

glm::mat4 Transform::compute_matrix() const {
    const glm::mat3 r = glm::mat3_cast(rotation);
    return glm::mat4(glm::vec4(r[0] * scale.x, 0.0f), glm::vec4(r[1] * scale.y, 0.0f), glm::vec4(r[2] * scale.z, 0.0f),
                     glm::vec4(translation, 1.0f));
}

}  // namespace engine
