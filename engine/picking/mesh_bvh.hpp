// Ray casts against one mesh: a bounding-volume hierarchy over the mesh's triangles (boxes split at the median of
// the longest axis, at most four triangles a leaf), and the brute-force loop it replaces, which tests every
// triangle. Both take rays in the mesh's own space and find the nearest hit on either face of a triangle.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace engine {

// A ray: origin and direction (not necessarily of unit length; distances are in multiples of it).
struct Ray3d {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};

    glm::vec3 at(float t) const { return origin + direction * t; }
};

// Where a ray met a triangle: the ray parameter, the triangle's number in the mesh (its place in the index list,
// or in the strip, divided into triangles) and the barycentric weights of its second and third corners.
struct TriangleHit {
    float t = 0.0f;
    std::uint32_t triangle = 0;
    glm::vec2 barycentric{0.0f};
};

// The triangles of a mesh as corner positions, three per triangle; empty for meshes without Float32x3 positions,
// of point or line topology, or with an index past the vertices.
std::vector<glm::vec3> mesh_triangles(const Mesh& mesh);

// The ray's entry parameter into the box [min, max] (0 when it starts inside), when it meets the box within
// [0, max_t].
std::optional<float> ray_box(const Ray3d& ray, const glm::vec3& min, const glm::vec3& max, float max_t);

// The nearest hit of `ray` on triangle (a, b, c) with t in [0, max_t]; either face counts.
std::optional<TriangleHit> ray_triangle(const Ray3d& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                        float max_t);

// The nearest hit over every triangle, one by one.
std::optional<TriangleHit> ray_cast_brute_force(const Ray3d& ray, const std::vector<glm::vec3>& triangles,
                                                float max_t = std::numeric_limits<float>::infinity());

class MeshBvh {
public:
    struct Node {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        // A leaf's first triangle (in `order_`) and count; an inner node's second child and a count of 0 (its
        // first child follows it).
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // Builds the hierarchy over corner positions, three per triangle (as mesh_triangles gives them).
    explicit MeshBvh(std::vector<glm::vec3> triangles);
    static MeshBvh from_mesh(const Mesh& mesh) { return MeshBvh(mesh_triangles(mesh)); }

    // The nearest hit with t in [0, max_t].
    std::optional<TriangleHit> ray_cast(const Ray3d& ray, float max_t = std::numeric_limits<float>::infinity()) const;

    std::size_t triangle_count() const { return triangles_.size() / 3; }
    // The three corners of triangle `i`.
    std::array<glm::vec3, 3> triangle(std::uint32_t i) const {
        return {triangles_[3 * i], triangles_[3 * i + 1], triangles_[3 * i + 2]};
    }
    const std::vector<Node>& nodes() const { return nodes_; }

private:
    std::uint32_t build(std::uint32_t first, std::uint32_t count, std::vector<glm::vec3>& centroids);

    std::vector<glm::vec3> triangles_;
    std::vector<std::uint32_t> order_;
    std::vector<Node> nodes_;
};

}  // namespace engine
