#include "engine/picking/mesh_bvh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint32_t kLeafTriangles = 4;

// The ray's entry parameter into the box, when it meets the box within [0, max_t].
std::optional<float> ray_box(const glm::vec3& origin, const glm::vec3& inverse_direction, const glm::vec3& min,
                             const glm::vec3& max, float max_t) {
    float near_t = 0.0f;
    float far_t = max_t;
    for (int axis = 0; axis < 3; ++axis) {
        float t0 = (min[axis] - origin[axis]) * inverse_direction[axis];
        float t1 = (max[axis] - origin[axis]) * inverse_direction[axis];
        // 0 x infinity (a ray along a face of the box) is not a number: the ray is inside the slab or not.
        if (std::isnan(t0) || std::isnan(t1)) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis])
                return std::nullopt;
            continue;
        }
        if (t0 > t1)
            std::swap(t0, t1);
        near_t = std::max(near_t, t0);
        far_t = std::min(far_t, t1);
        if (near_t > far_t)
            return std::nullopt;
    }
    return near_t;
}

}  // namespace

std::optional<float> ray_box(const Ray3d& ray, const glm::vec3& min, const glm::vec3& max, float max_t) {
    return ray_box(ray.origin, 1.0f / ray.direction, min, max, max_t);
}

std::vector<glm::vec3> mesh_triangles(const Mesh& mesh) {
    std::vector<glm::vec3> out;
    const MeshAttributeData* positions = mesh.attribute(Mesh::ATTRIBUTE_POSITION.id);
    if (!positions || positions->attribute.format != VertexFormat::Float32x3)
        return out;
    const bool list = mesh.topology() == PrimitiveTopology::TriangleList;
    if (!list && mesh.topology() != PrimitiveTopology::TriangleStrip)
        return out;
    const std::uint32_t vertex_count = positions->count;
    auto position = [&](std::uint32_t i) {
        glm::vec3 p;
        std::memcpy(&p, positions->bytes.data() + std::size_t{i} * sizeof(glm::vec3), sizeof(glm::vec3));
        return p;
    };
    const std::optional<Indices>& indices = mesh.indices();
    const std::size_t count = indices ? indices->size() : vertex_count;
    std::vector<std::uint32_t> corners(count);
    for (std::size_t i = 0; i < count; ++i) {
        corners[i] = indices ? indices->get(i) : static_cast<std::uint32_t>(i);
        if (corners[i] >= vertex_count)
            return {};
    }
    if (list) {
        out.reserve(count / 3 * 3);
        for (std::size_t i = 0; i + 2 < count; i += 3)
            for (std::size_t k = 0; k < 3; ++k)
                out.push_back(position(corners[i + k]));
    } else {
        // Every other strip triangle is wound the other way; its corners are swapped to keep the winding.
        out.reserve(count >= 3 ? (count - 2) * 3 : 0);
        for (std::size_t i = 0; i + 2 < count; ++i) {
            const bool odd = i % 2 == 1;
            out.push_back(position(corners[i]));
            out.push_back(position(corners[odd ? i + 2 : i + 1]));
            out.push_back(position(corners[odd ? i + 1 : i + 2]));
        }
    }
    return out;
}

std::optional<TriangleHit> ray_triangle(const Ray3d& ray, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                        float max_t) {
    // Möller and Trumbore: solve origin + t d = a + u (b - a) + v (c - a).
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 p = glm::cross(ray.direction, ac);
    const float det = glm::dot(ab, p);
    if (!(std::abs(det) > std::numeric_limits<float>::min()))
        return std::nullopt;  // parallel to the triangle, or a degenerate triangle
    const float inverse = 1.0f / det;
    const glm::vec3 s = ray.origin - a;
    const float u = glm::dot(s, p) * inverse;
    if (!(u >= 0.0f && u <= 1.0f))
        return std::nullopt;
    const glm::vec3 q = glm::cross(s, ab);
    const float v = glm::dot(ray.direction, q) * inverse;
    if (!(v >= 0.0f && u + v <= 1.0f))
        return std::nullopt;
    const float t = glm::dot(ac, q) * inverse;
    if (!(t >= 0.0f && t <= max_t))
        return std::nullopt;
    return TriangleHit{t, 0, {u, v}};
}

std::optional<TriangleHit> ray_cast_brute_force(const Ray3d& ray, const std::vector<glm::vec3>& triangles,
                                                float max_t) {
    std::optional<TriangleHit> best;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        auto hit = ray_triangle(ray, triangles[i], triangles[i + 1], triangles[i + 2], max_t);
        if (hit && (!best || hit->t < best->t)) {
            hit->triangle = static_cast<std::uint32_t>(i / 3);
            max_t = hit->t;
            best = hit;
        }
    }
    return best;
}

MeshBvh::MeshBvh(std::vector<glm::vec3> triangles) : triangles_(std::move(triangles)) {
    triangles_.resize(triangles_.size() / 3 * 3);
    const auto count = static_cast<std::uint32_t>(triangles_.size() / 3);
    if (count == 0)
        return;
    order_.resize(count);
    std::vector<glm::vec3> centroids(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order_[i] = i;
        centroids[i] = (triangles_[3 * i] + triangles_[3 * i + 1] + triangles_[3 * i + 2]) / 3.0f;
        // The split's ordering needs comparable keys: a centre that is not a number sorts as 0.
        for (int axis = 0; axis < 3; ++axis)
            if (std::isnan(centroids[i][axis]))
                centroids[i][axis] = 0.0f;
    }
    nodes_.reserve(2 * std::size_t{count} / kLeafTriangles + 1);
    build(0, count, centroids);
}

std::uint32_t MeshBvh::build(std::uint32_t first, std::uint32_t count, std::vector<glm::vec3>& centroids) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({});
    glm::vec3 min(std::numeric_limits<float>::infinity());
    glm::vec3 max(-std::numeric_limits<float>::infinity());
    glm::vec3 centre_min = min;
    glm::vec3 centre_max = max;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const std::uint32_t t = order_[i];
        for (int k = 0; k < 3; ++k) {
            min = glm::min(min, triangles_[3 * t + k]);
            max = glm::max(max, triangles_[3 * t + k]);
        }
        centre_min = glm::min(centre_min, centroids[t]);
        centre_max = glm::max(centre_max, centroids[t]);
    }
    nodes_[index].min = min;
    nodes_[index].max = max;
    const glm::vec3 extent = centre_max - centre_min;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Few triangles, or all centres at one point (no split separates them), make a leaf. Extents that are not
    // finite (positions with infinities or NaN) also end the split.
    if (count <= kLeafTriangles || !(extent[axis] > 0.0f)) {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return index;
    }
    const std::uint32_t half = count / 2;
    std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                     [&](std::uint32_t a, std::uint32_t b) { return centroids[a][axis] < centroids[b][axis]; });
    build(first, half, centroids);
    const std::uint32_t second = build(first + half, count - half, centroids);
    nodes_[index].first = second;
    nodes_[index].count = 0;
    return index;
}

std::optional<TriangleHit> MeshBvh::ray_cast(const Ray3d& ray, float max_t) const {
    if (nodes_.empty())
        return std::nullopt;
    const glm::vec3 inverse_direction = 1.0f / ray.direction;
    if (!ray_box(ray.origin, inverse_direction, nodes_[0].min, nodes_[0].max, max_t))
        return std::nullopt;
    std::optional<TriangleHit> best;
    // The depth is at most the log of the triangle count (median splits), far below the stack's size.
    std::uint32_t stack[64];
    std::uint32_t size = 0;
    stack[size++] = 0;
    while (size > 0) {
        const Node& node = nodes_[stack[--size]];
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const std::uint32_t t = order_[i];
                if (auto hit =
                        ray_triangle(ray, triangles_[3 * t], triangles_[3 * t + 1], triangles_[3 * t + 2], max_t)) {
                    // Equal distances go to the lower triangle number, as the brute-force loop gives them.
                    if (!best || hit->t < best->t || (hit->t == best->t && t < best->triangle)) {
                        hit->triangle = t;
                        best = hit;
                        max_t = hit->t;
                    }
                }
            }
            continue;
        }
        const std::uint32_t children[2] = {static_cast<std::uint32_t>(&node - nodes_.data()) + 1, node.first};
        std::optional<float> entry[2];
        for (int c = 0; c < 2; ++c)
            entry[c] = ray_box(ray.origin, inverse_direction, nodes_[children[c]].min, nodes_[children[c]].max, max_t);
        // The nearer child is taken first, so the farther one is often cut off by a hit in it.
        const int near_child = entry[0] && entry[1] ? (*entry[1] < *entry[0] ? 1 : 0) : (entry[0] ? 0 : 1);
        const int far_child = 1 - near_child;
        if (entry[far_child])
            stack[size++] = children[far_child];
        if (entry[near_child])
            stack[size++] = children[near_child];
    }
    return best;
}

}  // namespace engine
