#include "engine/picking/mesh_bvh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using engine::MeshBvh;
using engine::Ray3d;

// A bumpy grid of n x n cells over x, y in [-1, 1] (z a function of both), two triangles a cell.
std::vector<glm::vec3> bumpy_grid(int n) {
    auto point = [&](int i, int j) {
        const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
        const float y = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
        return glm::vec3(x, y, 0.3f * std::sin(5.0f * x) * std::cos(4.0f * y));
    };
    std::vector<glm::vec3> out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            out.insert(out.end(), {point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j), point(i + 1, j + 1),
                                   point(i, j + 1)});
    return out;
}

TEST(MeshBvh, FindsTheSameNearestTriangleAsTheBruteForceLoop) {
    const std::vector<glm::vec3> triangles = bumpy_grid(40);
    const MeshBvh bvh(triangles);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        // From all sides, aimed near the grid, so both hits and misses come up.
        const glm::vec3 origin(spread(random) * 2.0f, spread(random) * 2.0f, spread(random) * 3.0f);
        const glm::vec3 aim(spread(random), spread(random), 0.0f);
        const Ray3d ray{origin, aim - origin};
        const auto expected = engine::ray_cast_brute_force(ray, triangles);
        const auto found = bvh.ray_cast(ray);
        ASSERT_EQ(found.has_value(), expected.has_value()) << "ray " << i;
        if (!expected)
            continue;
        ++hits;
        EXPECT_EQ(found->triangle, expected->triangle) << "ray " << i;
        EXPECT_FLOAT_EQ(found->t, expected->t) << "ray " << i;
    }
    EXPECT_GT(hits, 500);
}

TEST(MeshBvh, RaysThatMustMiss) {
    const MeshBvh bvh(bumpy_grid(8));
    struct Case {
        const char* name;
        Ray3d ray;
        float max_t;
    };
    const Case cases[] = {
        {"pointing away", {{0, 0, 2}, {0, 0, 1}}, INFINITY},
        {"beside the grid", {{3, 0, 2}, {0, 0, -1}}, INFINITY},
        {"parallel above it", {{-3, 0, 1}, {1, 0, 0}}, INFINITY},
        {"too short", {{0, 0, 2}, {0, 0, -1}}, 1.0f},
        {"no direction", {{0, 0, 2}, {0, 0, 0}}, INFINITY},
        {"not a number", {{NAN, 0, 2}, {0, 0, -1}}, INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(bvh.ray_cast(c.ray, c.max_t)) << c.name;
}

TEST(MeshBvh, BothFacesCountAndTheDistanceIsInUnitsOfTheDirection) {
    const MeshBvh bvh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    const auto front = bvh.ray_cast({{0, 0, 4}, {0, 0, -2}});
    ASSERT_TRUE(front);
    EXPECT_FLOAT_EQ(front->t, 2.0f);
    const auto back = bvh.ray_cast({{0, 0, -3}, {0, 0, 1}});
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->t, 3.0f);
}

TEST(MeshBvh, ARayThroughASharedEdgeTakesTheLowerTriangle) {
    // Two triangles of a square sharing its diagonal; the ray passes through the diagonal.
    const MeshBvh bvh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const auto hit = bvh.ray_cast({{0.5f, 0.5f, 1}, {0, 0, -1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangle, 0u);
}

TEST(MeshBvh, TrianglesWithCornersThatAreNotFiniteDoNotHideTheOthers) {
    std::vector<glm::vec3> triangles = bumpy_grid(8);
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (std::size_t t = 0; t < triangles.size() / 3; t += 3)
        triangles[3 * t] = glm::vec3(bad[t % 3], 0.0f, bad[(t + 1) % 3]);
    const MeshBvh bvh(triangles);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        const Ray3d ray{{spread(random), spread(random), 2.0f}, {0, 0, -1}};
        const auto expected = engine::ray_cast_brute_force(ray, triangles);
        const auto found = bvh.ray_cast(ray);
        ASSERT_EQ(found.has_value(), expected.has_value()) << "ray " << i;
        if (expected) {
            EXPECT_EQ(found->triangle, expected->triangle) << "ray " << i;
        }
    }
}

TEST(MeshTriangles, ReadsListsAndStripsAndRefusesWhatHasNoTriangles) {
    const std::vector<glm::vec3> square = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    engine::Mesh strip =
        engine::Mesh(engine::PrimitiveTopology::TriangleStrip).with_attribute(engine::Mesh::ATTRIBUTE_POSITION, square);
    const auto from_strip = engine::mesh_triangles(strip);
    ASSERT_EQ(from_strip.size(), 6u);
    // The second strip triangle keeps the first one's winding (both face +Z).
    for (int t = 0; t < 2; ++t) {
        const glm::vec3 n =
            glm::cross(from_strip[3 * t + 1] - from_strip[3 * t], from_strip[3 * t + 2] - from_strip[3 * t]);
        EXPECT_GT(n.z, 0.0f) << "triangle " << t;
    }

    engine::Mesh list = engine::Mesh(engine::PrimitiveTopology::TriangleList)
                            .with_attribute(engine::Mesh::ATTRIBUTE_POSITION, square)
                            .with_indices(engine::Indices::u16({0, 1, 3, 0, 3, 2, 1}));  // a stray index
    EXPECT_EQ(engine::mesh_triangles(list).size(), 6u);

    engine::Mesh past_the_end = engine::Mesh(engine::PrimitiveTopology::TriangleList)
                                    .with_attribute(engine::Mesh::ATTRIBUTE_POSITION, square)
                                    .with_indices(engine::Indices::u32({0, 1, 9}));
    EXPECT_TRUE(engine::mesh_triangles(past_the_end).empty());
    engine::Mesh lines =
        engine::Mesh(engine::PrimitiveTopology::LineList).with_attribute(engine::Mesh::ATTRIBUTE_POSITION, square);
    EXPECT_TRUE(engine::mesh_triangles(lines).empty());
    EXPECT_TRUE(engine::mesh_triangles(engine::Mesh(engine::PrimitiveTopology::TriangleList)).empty());
    EXPECT_FALSE(MeshBvh::from_mesh(lines).ray_cast({{0, 0, 1}, {0, 0, -1}}));
}

}  // namespace
