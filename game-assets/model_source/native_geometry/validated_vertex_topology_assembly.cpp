#include "game-assets/model_source/native_geometry/validated_vertex_topology_assembly.hpp"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace kelvane_game_assets::model_source::native_geometry {
namespace {

constexpr float kLengthEpsilon = 1e-6f;
constexpr float kUvEpsilon = 1.1920929e-7f;

glm::vec3 vec(const Vec3& v) {
    return {v[0], v[1], v[2]};
}
Vec3 arr(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// v / |v| when v is finite and long enough.
std::optional<glm::vec3> unit(const glm::vec3& v) {
    if (!finite(v))
        return std::nullopt;
    const float length = glm::length(v);
    if (!std::isfinite(length) || length <= kLengthEpsilon)
        return std::nullopt;
    return v / length;
}

NativeGeometryLoweringError failure(std::string_view path, NativeModelFamily family,
                                    NativeGeometryLoweringErrorKind kind) {
    return {family, std::string(path), std::move(kind)};
}

}  // namespace

Vec3 z_up_to_y_up(const Vec3& v) {
    return {v[0], v[2], -v[1]};
}

tl::expected<std::vector<std::uint32_t>, NativeGeometryLoweringError> validate_native_index_stream(
    std::span<const std::uint32_t> indices, std::size_t vertex_count, std::string_view path, NativeModelFamily family) {
    if (indices.empty() || indices.size() % 3 != 0) {
        return tl::unexpected(
            failure(path, family,
                    {NativeGeometryLoweringErrorKind::InvalidTopology{"index stream is empty or is not triangular"}}));
    }
    for (std::uint32_t index : indices) {
        if (index >= vertex_count) {
            return tl::unexpected(failure(
                path, family,
                {NativeGeometryLoweringErrorKind::InvalidTopology{"index references a vertex outside the geometry"}}));
        }
    }
    return std::vector<std::uint32_t>(indices.begin(), indices.end());
}

std::vector<Vec3> derive_vertex_normals(std::span<const Vec3> positions, std::span<const std::uint32_t> triangles) {
    std::vector<glm::vec3> sums(positions.size(), glm::vec3(0));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size())
            continue;
        const glm::vec3 face = glm::cross(vec(positions[b]) - vec(positions[a]), vec(positions[c]) - vec(positions[a]));
        sums[a] += face, sums[b] += face, sums[c] += face;
    }
    std::vector<Vec3> normals;
    normals.reserve(sums.size());
    for (const auto& sum : sums)
        normals.push_back(arr(unit(sum).value_or(glm::vec3(0, 1, 0))));
    return normals;
}

std::vector<Vec4> derive_vertex_tangents(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                         std::span<const Vec2> uvs, std::span<const std::uint32_t> triangles) {
    const std::size_t count = std::min(positions.size(), normals.size());
    std::vector<glm::vec3> u_directions(count, glm::vec3(0));
    std::vector<glm::vec3> v_directions(count, glm::vec3(0));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= count || b >= count || c >= count || a >= uvs.size() || b >= uvs.size() || c >= uvs.size())
            continue;
        const glm::vec3 e1 = vec(positions[b]) - vec(positions[a]);
        const glm::vec3 e2 = vec(positions[c]) - vec(positions[a]);
        const float du1 = uvs[b][0] - uvs[a][0], dv1 = uvs[b][1] - uvs[a][1];
        const float du2 = uvs[c][0] - uvs[a][0], dv2 = uvs[c][1] - uvs[a][1];
        const float determinant = du1 * dv2 - du2 * dv1;
        if (!(std::fabs(determinant) > kUvEpsilon))
            continue;
        const float r = 1.0f / determinant;
        const glm::vec3 u_direction = (e1 * dv2 - e2 * dv1) * r;
        const glm::vec3 v_direction = (e2 * du1 - e1 * du2) * r;
        for (auto corner : {a, b, c}) {
            u_directions[corner] += u_direction;
            v_directions[corner] += v_direction;
        }
    }
    std::vector<Vec4> tangents;
    tangents.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 n = vec(normals[i]);
        auto tangent = unit(u_directions[i] - n * glm::dot(n, u_directions[i]));
        if (!tangent) {
            const glm::vec3 axis = std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            tangent = unit(glm::cross(axis, n)).value_or(glm::vec3(0, 1, 0));
        }
        const float w = glm::dot(glm::cross(n, *tangent), v_directions[i]) < 0.0f ? -1.0f : 1.0f;
        tangents.push_back({tangent->x, tangent->y, tangent->z, w});
    }
    return tangents;
}

tl::expected<std::vector<ValidatedVertex>, NativeGeometryLoweringError> assemble_validated_vertices(
    std::span<const NativeSourceVertex> vertices, std::span<const std::uint32_t> triangles, std::string_view path,
    NativeModelFamily family) {
    const std::size_t n = vertices.size();
    std::vector<Vec3> positions;
    positions.reserve(n);
    for (const auto& vertex : vertices) {
        positions.push_back(z_up_to_y_up(vertex.position));
        if (!finite(vec(positions.back())))
            break;
    }
    if (n == 0 || positions.size() != n || !finite(vec(positions.back()))) {
        return tl::unexpected(failure(
            path, family, {NativeGeometryLoweringErrorKind::InvalidVertexData{"positions are empty or non-finite"}}));
    }

    bool keep_colours = true;
    for (const auto& vertex : vertices) {
        if (!vertex.colour ||
            !std::all_of(vertex.colour->begin(), vertex.colour->end(), [](float c) { return std::isfinite(c); })) {
            keep_colours = false;
            break;
        }
    }
    std::array<bool, 3> keep_set{true, true, true};
    for (std::size_t set = 0; set < 3; ++set) {
        for (const auto& vertex : vertices) {
            const auto& entry = vertex.texture_sets[set];
            if (!entry || !std::isfinite((*entry)[0]) || !std::isfinite((*entry)[1])) {
                keep_set[set] = false;
                break;
            }
        }
    }

    const std::vector<Vec3> derived = derive_vertex_normals(positions, triangles);
    std::vector<Vec3> normals;
    std::vector<Vec2> uv0;
    normals.reserve(n);
    uv0.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<glm::vec3> normal;
        if (vertices[i].normal)
            normal = unit(vec(z_up_to_y_up(*vertices[i].normal)));
        if (!normal)
            normal = unit(vec(derived[i]));
        normals.push_back(arr(normal.value_or(glm::vec3(0, 1, 0))));
        const auto& set0 = vertices[i].texture_sets[0];
        uv0.push_back(keep_set[0] ? Vec2{(*set0)[0], (*set0)[1]} : Vec2{0, 0});
    }
    const std::vector<Vec4> tangents = derive_vertex_tangents(positions, normals, uv0, triangles);

    std::vector<ValidatedVertex> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& source = vertices[i];
        auto& vertex = out[i];
        vertex.position = positions[i];
        vertex.normal = normals[i];
        vertex.tangent = tangents[i];
        if (keep_colours) {
            Vec4 colour = *source.colour;
            for (float& c : colour)
                c = std::clamp(c, 0.0f, 1.0f);
            vertex.colour = colour;
        }
        for (std::size_t set = 0; set < 3; ++set) {
            const auto& entry = source.texture_sets[set];
            vertex.uv_effects[set] = entry ? (*entry)[2] : 0.0f;
            if (keep_set[set])
                vertex.uv[set] = Vec2{(*entry)[0], (*entry)[1]};
        }
        if (source.auxiliary_vector)
            vertex.auxiliary_vector = z_up_to_y_up(*source.auxiliary_vector);
    }
    return out;
}

}  // namespace kelvane_game_assets::model_source::native_geometry
