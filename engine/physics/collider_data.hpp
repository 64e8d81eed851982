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
    float min_height = 0.0f;  // the range handed to Bullet, unscaled
    float max_height = 0.0f;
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

// A collider's shape at the scale of the entity that carries it: the shared shape itself at scale 1, else a
// shape of its own (mirroring is dropped; a sphere takes the largest axis, a capsule the larger horizontal one).
struct ScaledShape {
    btCollisionShape* shape = nullptr;
    glm::vec3 offset{0.0f};  // ColliderData::offset at this scale
    glm::vec3 normal{0.0f};  // half-spaces: the outward unit normal at this scale
    std::unique_ptr<btCollisionShape> owned;
};

ScaledShape scale_shape(const ColliderData& data, glm::vec3 scale);

}  // namespace engine::detail
