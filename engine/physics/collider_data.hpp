// What a built collider holds: the Bullet shape and the geometry it points into. Only the physics library's own
// sources include this header.
#pragma once

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/collider.hpp"

namespace engine::detail {

struct ColliderData {
    ColliderShape shape = ColliderShape::Cuboid;
    std::unique_ptr<btCollisionShape> bullet;
    // Where the Bullet shape's origin lies in the collider's space: Bullet centres a height field between its
    // lowest and highest heights, which this offset undoes.
    glm::vec3 offset{0.0f};
    // Half-space: the outward unit normal.
    glm::vec3 normal{0.0f};
    // Geometry the Bullet shape reads from.
    std::vector<float> heights;  // height fields, row by row, unscaled
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    glm::vec3 scale{1.0f};
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;

    ColliderData() = default;
    ColliderData(const ColliderData&) = delete;
    ColliderData& operator=(const ColliderData&) = delete;
    ~ColliderData();

    bool convex() const {
        return shape != ColliderShape::HalfSpace && shape != ColliderShape::TriangleMesh &&
               shape != ColliderShape::HeightField;
    }
};

}  // namespace engine::detail
