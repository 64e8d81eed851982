// Chains of local transforms, outermost first, with a point in the innermost frame and where it lands in the
// world. Shared by the arithmetic tests and the propagation tests, which must agree on every case.
#pragma once

#include <cmath>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/transform/transform.hpp"

namespace glm {
// Readable failure messages for points.
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace transform_test {

inline constexpr float kQuarterTurn = 1.5707963267948966f;
inline constexpr float kEighthTurn = 0.7853981633974483f;

inline glm::quat turn_x(float angle) {
    return glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f));
}
inline glm::quat turn_y(float angle) {
    return glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
}
inline glm::quat turn_z(float angle) {
    return glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
}

struct CompositionCase {
    const char* name;
    std::vector<engine::Transform> chain;
    glm::vec3 local_point;
    glm::vec3 world_point;
    // Transform::mul cannot hold the shear of a non-uniform scale over a rotated child.
    bool exact_as_transform = true;
};

inline std::vector<CompositionCase> composition_cases() {
    using engine::Transform;
    const float h = std::sqrt(0.5f);
    return {
        {"translations add up",
         {Transform::from_xyz(1, 0, 0), Transform::from_xyz(0, 2, 0), Transform::from_xyz(0, 0, 3)},
         {0, 0, 0},
         {1, 2, 3}},
        {"a parent's rotation turns the child's offset",
         {Transform::from_rotation(turn_y(kQuarterTurn)), Transform::from_xyz(1, 0, 0)},
         {0, 0, 0},
         {0, 0, -1}},
        {"a parent's scale stretches the child's offset and points",
         {Transform::from_scale({2, 2, 2}), Transform::from_xyz(1, 1, 1)},
         {1, 0, 0},
         {4, 2, 2}},
        {"scale, then rotation, then translation",
         {Transform::from_xyz(10, 0, 0).with_rotation(turn_z(kQuarterTurn)), Transform::from_scale({3, 1, 1})},
         {1, 0, 0},
         {10, 3, 0}},
        {"a mirroring parent flips its children",
         {Transform::from_scale({-1, 1, 1}), Transform::from_xyz(1, 2, 3)},
         {1, 0, 0},
         {-2, 2, 3}},
        {"three levels of rotation and translation",
         {Transform::from_rotation(turn_y(kQuarterTurn)), Transform::from_xyz(0, 0, -5),
          Transform::from_rotation(turn_x(kQuarterTurn))},
         {0, 1, 0},
         {-4, 0, 0}},
        {"non-uniform scale over a rotated child shears",
         {Transform::from_scale({2, 1, 1}), Transform::from_rotation(turn_z(kEighthTurn))},
         {1, 0, 0},
         {2 * h, h, 0},
         false},
    };
}

MATCHER_P(NearPoint, expected, "") {
    constexpr float kTolerance = 1e-5f;
    return std::abs(arg.x - expected.x) < kTolerance && std::abs(arg.y - expected.y) < kTolerance &&
           std::abs(arg.z - expected.z) < kTolerance;
}

}  // namespace transform_test
