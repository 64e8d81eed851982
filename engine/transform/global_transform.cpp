#include "engine/transform/global_transform.hpp"

#include <cmath>

namespace engine {

namespace {
// Shorter axes than this are taken as collapsed.
constexpr float kMinAxisLength = 1e-12f;

glm::vec3 unit_or(glm::vec3 v, glm::vec3 fallback) {
    const float length = glm::length(v);
    return length > kMinAxisLength ? v / length : fallback;
}
}  // namespace

GlobalTransform GlobalTransform::from(const Transform& transform) {
    glm::mat3 linear = glm::mat3_cast(transform.rotation);
    linear[0] *= transform.scale.x;
    linear[1] *= transform.scale.y;
    linear[2] *= transform.scale.z;
    return GlobalTransform(linear, transform.translation);
}

GlobalTransform GlobalTransform::from_matrix(const glm::mat4& matrix) {
    return GlobalTransform(glm::mat3(matrix), glm::vec3(matrix[3]));
}

std::tuple<glm::vec3, glm::quat, glm::vec3> GlobalTransform::to_scale_rotation_translation() const {
    glm::vec3 scale(glm::length(linear_[0]), glm::length(linear_[1]), glm::length(linear_[2]));
    if (glm::determinant(linear_) < 0.0f)
        scale.x = -scale.x;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (std::abs(scale.x) > kMinAxisLength && std::abs(scale.y) > kMinAxisLength &&
        std::abs(scale.z) > kMinAxisLength) {
        const glm::mat3 unit(linear_[0] / scale.x, linear_[1] / scale.y, linear_[2] / scale.z);
        rotation = glm::normalize(glm::quat_cast(unit));
    }
    return {scale, rotation, translation_};
}

Transform GlobalTransform::compute_transform() const {
    auto [scale, rotation, translation] = to_scale_rotation_translation();
    Transform t;
    t.translation = translation;
    t.rotation = rotation;
    t.scale = scale;
    return t;
}

glm::mat4 GlobalTransform::compute_matrix() const {
    return glm::mat4(glm::vec4(linear_[0], 0.0f), glm::vec4(linear_[1], 0.0f), glm::vec4(linear_[2], 0.0f),
                     glm::vec4(translation_, 1.0f));
}

GlobalTransform GlobalTransform::mul_transform(const Transform& child) const {
    return mul(from(child));
}

GlobalTransform GlobalTransform::mul(const GlobalTransform& child) const {
    return GlobalTransform(linear_ * child.linear_, linear_ * child.translation_ + translation_);
}

glm::vec3 GlobalTransform::forward() const {
    return unit_or(-linear_[2], glm::vec3(0.0f, 0.0f, -1.0f));
}
glm::vec3 GlobalTransform::right() const {
    return unit_or(linear_[0], glm::vec3(1.0f, 0.0f, 0.0f));
}
glm::vec3 GlobalTransform::up() const {
    return unit_or(linear_[1], glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace engine
