#include "zoo-state/terrain/terrain_fitted_surface_mesh_construction.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "zoo-state/terrain/terrain_chunk_sampling.hpp"

namespace kelvane_zoo_state::terrain {

namespace {

constexpr float decal_lift_m = 0.015F;
constexpr float parallel_edge_epsilon = 1.1920929e-7F;
// A triangle cut by four half-planes has at most seven vertices.
constexpr std::size_t max_polygon_vertices = 8;

struct Polygon {
    std::array<glm::vec3, max_polygon_vertices> points;
    std::size_t size = 0;

    void push(glm::vec3 point) {
        if (size < points.size())
            points[size++] = point;
    }
};

struct Footprint {
    float min_x, max_x, min_z, max_z;
};

// Keeps the part of the polygon on the inner side of one bound along one axis (a point on the bound is inside).
Polygon clip(const Polygon& polygon, int axis, float bound, bool keep_greater) {
    Polygon out;
    if (polygon.size == 0)
        return out;
    auto inside = [&](const glm::vec3& p) { return keep_greater ? p[axis] >= bound : p[axis] <= bound; };
    glm::vec3 prev = polygon.points[polygon.size - 1];
    for (std::size_t i = 0; i < polygon.size; ++i) {
        glm::vec3 cur = polygon.points[i];
        if (inside(prev) != inside(cur)) {
            float d = cur[axis] - prev[axis];
            if (std::fabs(d) > parallel_edge_epsilon) {
                float t = (bound - prev[axis]) / d;
                out.push(prev * (1.0F - t) + cur * t);
            }
        }
        if (inside(cur))
            out.push(cur);
        prev = cur;
    }
    return out;
}

class MeshLists {
public:
    MeshLists(float size, glm::vec3 centre, float yaw, const Footprint& footprint)
        : size_(size), centre_(centre), cos_(std::cos(yaw)), sin_(std::sin(yaw)), footprint_(footprint) {}

    // Cuts the triangle by the footprint and emits what remains; false when the vertex or index range overflows.
    bool emit_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        Polygon polygon;
        polygon.push(a);
        polygon.push(b);
        polygon.push(c);
        polygon = clip(polygon, 0, footprint_.min_x, true);
        polygon = clip(polygon, 0, footprint_.max_x, false);
        polygon = clip(polygon, 2, footprint_.min_z, true);
        polygon = clip(polygon, 2, footprint_.max_z, false);
        if (polygon.size < 3)
            return true;

        glm::vec3 n = glm::cross(b - a, c - a);
        float reciprocal = 1.0F / glm::length(n);
        glm::vec3 normal = std::isfinite(reciprocal) && reciprocal > 0.0F ? n * reciprocal : glm::vec3(0, 1, 0);
        std::uint64_t base = positions_.size();
        if (base + polygon.size > std::numeric_limits<std::uint32_t>::max())
            return false;
        for (std::size_t i = 0; i < polygon.size; ++i) {
            const glm::vec3& p = polygon.points[i];
            positions_.emplace_back(p.x - centre_.x, p.y - centre_.y + decal_lift_m, p.z - centre_.z);
            normals_.push_back(normal);
            float u0 = (p.x - footprint_.min_x) / size_ - 0.5F;
            float v0 = (p.z - footprint_.min_z) / size_ - 0.5F;
            uvs_.emplace_back(u0 * cos_ - v0 * sin_ + 0.5F, u0 * sin_ + v0 * cos_ + 0.5F);
        }
        for (std::size_t j = 1; j + 1 < polygon.size; ++j) {
            indices_.push_back(static_cast<std::uint32_t>(base));
            indices_.push_back(static_cast<std::uint32_t>(base + j));
            indices_.push_back(static_cast<std::uint32_t>(base + j + 1));
        }
        return true;
    }

    std::optional<engine::Mesh> finish() && {
        if (positions_.empty())
            return std::nullopt;
        engine::Mesh mesh(engine::PrimitiveTopology::TriangleList);
        (void)mesh.insert_attribute(engine::Mesh::ATTRIBUTE_POSITION, positions_);
        (void)mesh.insert_attribute(engine::Mesh::ATTRIBUTE_NORMAL, normals_);
        (void)mesh.insert_attribute(engine::Mesh::ATTRIBUTE_UV_0, uvs_);
        mesh.insert_indices(engine::Indices::u32(std::move(indices_)));
        return mesh;
    }

private:
    float size_;
    glm::vec3 centre_;
    float cos_;
    float sin_;
    Footprint footprint_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};

// First and last cell of a chunk along one axis under [low, high]; none when the range is empty.
std::optional<std::pair<std::uint64_t, std::uint64_t>> cell_range(float low, float high, float origin, float spacing,
                                                                  std::uint64_t last_cell) {
    std::uint64_t first = saturating_f32_to_u64(std::max(std::floor((low - origin) / spacing), 0.0F));
    std::uint64_t last = saturating_f32_to_u64(std::max(std::floor((high - origin) / spacing), 0.0F));
    last = std::min(last, last_cell);
    if (first > last)
        return std::nullopt;
    return std::pair{first, last};
}

// Emits the chunk's cells under the footprint; false when the build must end with nothing.
bool emit_chunk(const TerrainChunk& chunk, const TerrainAsset& asset, const EditedTerrainSamples* edited,
                const Footprint& footprint, MeshLists& lists) {
    const std::uint32_t c = chunk.vertices_per_side;
    const float s = chunk.vertex_spacing_m;
    if (c < 2 || !std::isfinite(s) || !(s > 0.0F))
        return false;
    auto columns = cell_range(footprint.min_x, footprint.max_x, chunk.origin_x, s, c - 2);
    auto rows = cell_range(footprint.min_z, footprint.max_z, chunk.origin_z, s, c - 2);
    if (!columns || !rows)
        return true;
    for (auto row = static_cast<std::uint32_t>(rows->first); row <= rows->second; ++row) {
        for (auto column = static_cast<std::uint32_t>(columns->first); column <= columns->second; ++column) {
            float x0 = static_cast<float>(column) * s + chunk.origin_x;
            float x1 = x0 + s;
            float z0 = static_cast<float>(row) * s + chunk.origin_z;
            float z1 = z0 + s;
            auto h00 = terrain_chunk_corner_height(chunk, asset, edited, column, row);
            auto h10 = terrain_chunk_corner_height(chunk, asset, edited, column + 1, row);
            auto h01 = terrain_chunk_corner_height(chunk, asset, edited, column, row + 1);
            auto h11 = terrain_chunk_corner_height(chunk, asset, edited, column + 1, row + 1);
            auto tile = terrain_cell_slope_tile_index(chunk, asset, column, row);
            if (!h00 || !h10 || !h01 || !h11 || !tile || *tile >= asset.slope_orientations.size())
                return false;
            glm::vec3 p00(x0, *h00, z0);
            glm::vec3 p10(x1, *h10, z0);
            glm::vec3 p01(x0, *h01, z1);
            glm::vec3 p11(x1, *h11, z1);
            bool emitted = asset.slope_orientations[*tile] != 0
                               ? lists.emit_triangle(p00, p01, p11) && lists.emit_triangle(p00, p11, p10)
                               : lists.emit_triangle(p00, p01, p10) && lists.emit_triangle(p10, p01, p11);
            if (!emitted)
                return false;
        }
    }
    return true;
}

}  // namespace

std::optional<engine::Mesh> build_terrain_fitted_surface_mesh(float size, glm::vec3 centre, float yaw,
                                                              const TerrainIndex& index,
                                                              const engine::Assets<TerrainAsset>& assets,
                                                              const TerrainChunkQuery& chunks) {
    if (!std::isfinite(size) || !(size > 0.0F) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
        !std::isfinite(centre.z) || !std::isfinite(index.span_m) || !(index.span_m > 0.0F))
        return std::nullopt;
    float half = 0.5F * size;
    Footprint footprint{centre.x - half, half + centre.x, centre.z - half, half + centre.z};
    auto key = [&](float value, float origin) {
        return std::int64_t{saturating_f32_to_i32(std::floor((value - origin) / index.span_m))};
    };
    MeshLists lists(size, centre, yaw, footprint);
    for (std::int64_t kz = key(footprint.min_z, index.origin_z); kz <= key(footprint.max_z, index.origin_z); ++kz) {
        for (std::int64_t kx = key(footprint.min_x, index.origin_x); kx <= key(footprint.max_x, index.origin_x); ++kx) {
            auto found = index.chunks.find({static_cast<std::int32_t>(kx), static_cast<std::int32_t>(kz)});
            if (found == index.chunks.end())
                return std::nullopt;
            auto item = chunks.get(found->second);
            if (!item)
                return std::nullopt;
            auto [chunk, edited] = *item;
            const TerrainAsset* asset = assets.get(chunk.terrain_asset.id());
            if (asset == nullptr || !emit_chunk(chunk, *asset, edited, footprint, lists))
                return std::nullopt;
        }
    }
    return std::move(lists).finish();
}

}  // namespace kelvane_zoo_state::terrain
