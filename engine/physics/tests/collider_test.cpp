#include "engine/physics/collider.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/mesh_collider.hpp"

namespace {

using engine::Collider;
using engine::ColliderError;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct RefusedCase {
    std::string name;
    tl::expected<Collider, ColliderError> built;
    ColliderError error;
};

// Shapes from game data are checked before Bullet sees them.
TEST(Collider, RefusesInvalidShapes) {
    const std::vector<RefusedCase> cases = {
        {"box with a NaN side", Collider::cuboid({1.0f, kNaN, 1.0f}), ColliderError::NotFinite},
        {"box with a negative side", Collider::cuboid({1.0f, -1.0f, 1.0f}), ColliderError::NegativeSize},
        {"infinite sphere", Collider::sphere(kInf), ColliderError::NotFinite},
        {"negative capsule", Collider::capsule(0.5f, -1.0f), ColliderError::NegativeSize},
        {"hull of two points", Collider::convex_hull({{0, 0, 0}, {1, 0, 0}}), ColliderError::DegenerateHull},
        {"hull on a line", Collider::convex_hull({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-3, -3, -3}}),
         ColliderError::DegenerateHull},
        {"hull of one repeated point", Collider::convex_hull({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}),
         ColliderError::DegenerateHull},
        {"hull with a NaN point", Collider::convex_hull({{0, 0, 0}, {1, 0, 0}, {0, kNaN, 0}}),
         ColliderError::NotFinite},
        {"zero half-space normal", Collider::half_space({0, 0, 0}), ColliderError::ZeroNormal},
        {"mesh without triangles", Collider::trimesh({{0, 0, 0}}, {}), ColliderError::EmptyMesh},
        {"mesh index past the vertices", Collider::trimesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}}),
         ColliderError::IndexOutOfRange},
        {"mesh with an infinite vertex", Collider::trimesh({{0, 0, 0}, {kInf, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}),
         ColliderError::NotFinite},
        {"height field with one row", Collider::height_field(1, 3, {0, 0, 0}, {1, 1, 1}), ColliderError::SizeMismatch},
        {"height field missing a height", Collider::height_field(2, 2, {0, 0, 0}, {1, 1, 1}),
         ColliderError::SizeMismatch},
        {"height field with a spare height", Collider::height_field(2, 2, {0, 0, 0, 0, 0}, {1, 1, 1}),
         ColliderError::SizeMismatch},
        {"height field with a NaN height", Collider::height_field(2, 2, {0, kNaN, 0, 0}, {1, 1, 1}),
         ColliderError::NotFinite},
        {"height field with an infinite scale", Collider::height_field(2, 2, {0, 0, 0, 0}, {kInf, 1, 1}),
         ColliderError::NotFinite},
        {"height field of zero extent", Collider::height_field(2, 2, {0, 0, 0, 0}, {0, 1, 1}),
         ColliderError::NegativeSize},
        {"height field with a negative height scale", Collider::height_field(2, 2, {0, 0, 0, 0}, {1, -1, 1}),
         ColliderError::NegativeSize},
        {"height field of heights near the float limit",
         Collider::height_field(2, 2, {3e38f, 3e38f, 3e38f, 3e38f}, {1, 1, 1}), ColliderError::TooLarge},
        {"height field whose height scale overflows", Collider::height_field(2, 2, {-1e10f, 0, 0, 0}, {1, 1e10f, 1}),
         ColliderError::TooLarge},
        {"height field larger than the engine holds", Collider::height_field(1u << 16, 1u << 16, {}, {1, 1, 1}),
         ColliderError::TooLarge},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.built.has_value());
        EXPECT_EQ(c.built.error(), c.error);
        EXPECT_FALSE(engine::to_string(c.error).empty());
    }
}

TEST(Collider, BuildsEveryShape) {
    EXPECT_EQ(Collider::cuboid({2, 4, 1})->shape(), engine::ColliderShape::Cuboid);
    EXPECT_EQ(Collider::cuboid({0, 1, 1})->shape(), engine::ColliderShape::Cuboid);  // a flat box is allowed
    EXPECT_EQ(Collider::sphere(0.5f)->shape(), engine::ColliderShape::Sphere);
    EXPECT_EQ(Collider::capsule(0.3f, 1.6f)->shape(), engine::ColliderShape::Capsule);
    // A flat (planar) point set still has a hull.
    EXPECT_EQ(Collider::convex_hull({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}})->shape(), engine::ColliderShape::ConvexHull);
    EXPECT_EQ(Collider::half_space({0, 2, 0})->shape(), engine::ColliderShape::HalfSpace);
    EXPECT_EQ(Collider::height_field(2, 2, {1, 1, 1, 1}, {4, 1, 4})->shape(), engine::ColliderShape::HeightField);
}

TEST(Collider, CopiesShareOneShape) {
    const Collider a = *Collider::sphere(1.0f);
    const Collider b = a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, *Collider::sphere(1.0f));
}

engine::Mesh triangle_mesh(engine::PrimitiveTopology topology, std::vector<glm::vec3> positions) {
    engine::Mesh mesh(topology);
    EXPECT_TRUE(mesh.insert_attribute(engine::Mesh::ATTRIBUTE_POSITION, positions).has_value());
    return mesh;
}

TEST(MeshCollider, ReadsTrianglesOfRenderMeshes) {
    const std::vector<glm::vec3> quad = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    engine::Mesh indexed = triangle_mesh(engine::PrimitiveTopology::TriangleList, quad);
    indexed.insert_indices(engine::Indices::u16({0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(engine::trimesh_from_mesh(indexed)->shape(), engine::ColliderShape::TriangleMesh);
    EXPECT_TRUE(engine::trimesh_from_mesh(triangle_mesh(engine::PrimitiveTopology::TriangleStrip, quad)));
    EXPECT_TRUE(engine::trimesh_from_mesh(engine::Mesh::cuboid(1.0f, 1.0f, 1.0f)));

    EXPECT_EQ(engine::trimesh_from_mesh(triangle_mesh(engine::PrimitiveTopology::LineList, quad)).error(),
              ColliderError::EmptyMesh);
    EXPECT_EQ(engine::trimesh_from_mesh(engine::Mesh(engine::PrimitiveTopology::TriangleList)).error(),
              ColliderError::NoPositions);
    engine::Mesh wrong_index = triangle_mesh(engine::PrimitiveTopology::TriangleList, quad);
    wrong_index.insert_indices(engine::Indices::u32({0, 1, 9}));
    EXPECT_EQ(engine::trimesh_from_mesh(wrong_index).error(), ColliderError::IndexOutOfRange);
}

}  // namespace
