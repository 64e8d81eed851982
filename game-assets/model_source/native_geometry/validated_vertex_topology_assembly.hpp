// The common vertex rules of classic native models (tqb and NIF): source geometry in Z-up axes with optional,
// partial or non-finite normals, colours and texture sets becomes validated Y-up vertices with unit normals and
// tangents, and the records every lowered native geometry is made of.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model/native_geometry_lowering_error.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::model_source::native_geometry {

using model::NativeGeometryLoweringError;
using model::NativeGeometryLoweringErrorKind;
using model::NativeModelFamily;

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using Matrix4 = std::array<float, 16>;  // column order

struct ValidatedVertex {
    Vec3 position{};
    Vec3 normal{0, 1, 0};
    // Unit xyz and handedness w of +1 or -1.
    Vec4 tangent{1, 0, 0, 1};
    // RGBA in [0, 1]; every vertex of a mesh has one or none has.
    std::optional<Vec4> colour;
    // Texture sets 0 to 2; per set every vertex has it or none has.
    std::array<std::optional<Vec2>, 3> uv;
    // The third ("effect") value of texture sets 0 to 2; 0 where the vertex had none.
    Vec3 uv_effects{};
    Vec3 auxiliary_vector{};
    std::optional<Vec4> weights;
    std::optional<std::array<std::uint16_t, 4>> joints;

    bool operator==(const ValidatedVertex&) const = default;
};

// One submesh: a material and a range of the mesh's triangle indices.
struct LoweredNativePrimitive {
    kelvane_game_data::stable_id::StableId material_id;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    bool flat_shaded = false;
};

// Triangle ratio, target error, screen error.
using LoweredNativeLevelOfDetail = std::array<float, 3>;

struct LoweredNativeMesh {
    std::vector<ValidatedVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<LoweredNativePrimitive> primitives;
    std::vector<LoweredNativeLevelOfDetail> levels_of_detail;
};

struct NativeSkinJoint {
    std::string name;
    Vec4 rotation{0, 0, 0, 1};  // unit quaternion x, y, z, w
    Vec3 translation{};
    Vec3 scale{1, 1, 1};
    Matrix4 inverse_bind_matrix{};
    std::optional<std::uint16_t> parent;
};

struct LoweredNativeSkin {
    kelvane_game_data::stable_id::StableId skeleton_id;
    std::vector<NativeSkinJoint> joints;
};

struct LoweredNativeGeometry {
    std::string name;
    LoweredNativeMesh mesh;
    std::optional<LoweredNativeSkin> skin;
};

// One vertex as a source file gives it, still in Z-up axes.
struct NativeSourceVertex {
    Vec3 position{};
    std::optional<Vec3> normal;
    std::optional<Vec4> colour;
    // (u, v, effect) of texture sets 0 to 2.
    std::array<std::optional<Vec3>, 3> texture_sets;
    std::optional<Vec3> auxiliary_vector;
};

// (x, y, z) -> (x, z, -y).
Vec3 z_up_to_y_up(const Vec3& v);

// Fails with InvalidTopology "index stream is empty or is not triangular" or "index references a vertex outside the
// geometry", in that order of testing.
tl::expected<std::vector<std::uint32_t>, NativeGeometryLoweringError> validate_native_index_stream(
    std::span<const std::uint32_t> indices, std::size_t vertex_count, std::string_view path, NativeModelFamily family);

// Area-weighted face normals summed per vertex and normalised; (0, 1, 0) where that fails.
std::vector<Vec3> derive_vertex_normals(std::span<const Vec3> positions, std::span<const std::uint32_t> triangles);

std::vector<Vec4> derive_vertex_tangents(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                         std::span<const Vec2> uvs, std::span<const std::uint32_t> triangles);

// The common assembly over source vertices in order and their validated triangle corners. Fails with
// InvalidVertexData "positions are empty or non-finite".
tl::expected<std::vector<ValidatedVertex>, NativeGeometryLoweringError> assemble_validated_vertices(
    std::span<const NativeSourceVertex> vertices, std::span<const std::uint32_t> triangles, std::string_view path,
    NativeModelFamily family);

}  // namespace kelvane_game_assets::model_source::native_geometry
