#include "game-assets/model_source/native_geometry/tqb_geometry_and_skin_lowering.hpp"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace kelvane_game_assets::model_source::native_geometry {
namespace {

using Kind = NativeGeometryLoweringErrorKind;
using kelvane_game_data::stable_id::stable_id_from_name;

constexpr float kWeightEpsilon = 1.1920929e-7f;

NativeGeometryLoweringError failure(const tqb::TqbModelDocument& document, Kind kind) {
    return {NativeModelFamily::Tqb, document.source_path, std::move(kind)};
}

NativeGeometryLoweringError skeleton_failure(const tqb::TqbModelDocument& document, const std::string& mesh_name) {
    return failure(document, {Kind::SkeletonLayoutMissing{mesh_name}});
}

bool finite3(const std::array<float, 3>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A vertex survives when its position, its normal (if any) and every texture entry read are finite.
bool survives(const tqb::TqbVertex& vertex) {
    if (!finite3(vertex.position) || (vertex.normal && !finite3(*vertex.normal)))
        return false;
    for (std::uint8_t k = 0; k < vertex.texture_set_count; ++k) {
        if (!finite3(vertex.texture_coordinates[k]))
            return false;
    }
    return true;
}

Vec4 unpack_colour(std::uint32_t packed) {
    const auto byte = [&](int i) { return static_cast<float>((packed >> (8 * i)) & 0xFF) / 255.0f; };
    return {byte(2), byte(1), byte(0), byte(3)};
}

// C·M·Cᵀ with C the Z-up to Y-up axis mapping.
glm::mat4 to_y_up(const tqb::TqbMatrix4& source) {
    const glm::mat4 matrix = glm::make_mat4(source.data());
    glm::mat4 c(1.0f);
    c[1] = glm::vec4(0, 0, -1, 0);  // source Y becomes -Z
    c[2] = glm::vec4(0, 1, 0, 0);   // source Z becomes Y
    return c * matrix * glm::transpose(c);
}

// Position of the first bone with each identifier; bone identifiers are bytes.
std::array<std::optional<std::size_t>, 256> first_bone_by_id(const std::vector<tqb::TqbSkinBone>& bones) {
    std::array<std::optional<std::size_t>, 256> first{};
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (!first[bones[i].bone_id])
            first[bones[i].bone_id] = i;
    }
    return first;
}

Matrix4 to_array(const glm::mat4& matrix) {
    Matrix4 out{};
    const float* values = glm::value_ptr(matrix);
    std::copy(values, values + 16, out.begin());
    return out;
}

}  // namespace

std::vector<TqbRenderPiece> select_tqb_render_pieces(const tqb::TqbModelDocument& document, std::uint32_t lod_ordinal) {
    std::unordered_map<std::uint32_t, const tqb::TqbLogicalMesh*> meshes;
    for (const auto& mesh : document.logical_meshes)
        meshes.try_emplace(mesh.block_id, &mesh);
    std::unordered_map<std::uint32_t, const tqb::TqbMeshDataBlock*> blocks;
    for (const auto& block : document.mesh_data_blocks)
        blocks.try_emplace(block.block_id, &block);

    std::vector<TqbRenderPiece> pieces;
    for (std::size_t i = 0; i < document.nodes.size(); ++i) {
        const auto& node = document.nodes[i];
        if (node.lod_ordinal && *node.lod_ordinal != lod_ordinal)
            continue;
        std::uint32_t mesh_block_id = 0;
        std::string material;
        if (const auto* link = std::get_if<tqb::TqbNodeKind::MeshLink>(&node.kind.value)) {
            mesh_block_id = link->mesh_block_id, material = link->material_name;
        } else if (const auto* board = std::get_if<tqb::TqbNodeKind::Billboard>(&node.kind.value)) {
            mesh_block_id = board->mesh_block_id, material = board->material_name;
        } else {
            continue;
        }
        const auto mesh = meshes.find(mesh_block_id);
        if (mesh == meshes.end())
            continue;
        const auto block = blocks.find(mesh->second->mesh_data_block_id);
        if (block == blocks.end())
            continue;
        pieces.push_back({node.name, mesh->second, block->second, std::move(material), i});
    }
    return pieces;
}

tl::expected<std::vector<NativeSkinJoint>, NativeGeometryLoweringError> lower_tqb_skeleton(
    const tqb::TqbModelDocument& document, const std::string& logical_mesh_name,
    const std::vector<tqb::TqbSkinBone>& bones) {
    const auto first = first_bone_by_id(bones);
    std::vector<std::optional<std::size_t>> parents(bones.size());
    std::vector<glm::mat4> locals;
    std::vector<glm::mat4> globals;
    locals.reserve(bones.size());
    globals.reserve(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const auto parent = first[bones[i].parent_bone_id];
        if (i > 0 && parent && *parent < i)
            parents[i] = parent;
        locals.push_back(to_y_up(bones[i].transform));
        globals.push_back(parents[i] ? globals[*parents[i]] * locals.back() : locals.back());
    }

    std::vector<NativeSkinJoint> joints;
    joints.reserve(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const glm::mat4& local = locals[i];
        const glm::mat3 basis(local);
        const float determinant = glm::determinant(basis);
        const float sign = determinant < 0.0f ? -1.0f : 1.0f;
        const glm::vec3 scale(glm::length(basis[0]) * sign, glm::length(basis[1]), glm::length(basis[2]));
        const glm::mat3 rotation_basis(basis[0] / scale.x, basis[1] / scale.y, basis[2] / scale.z);
        const glm::quat rotation = glm::quat_cast(rotation_basis);
        const glm::vec3 translation(local[3]);
        const bool finite = std::isfinite(determinant) && std::isfinite(scale.x) && std::isfinite(scale.y) &&
                            std::isfinite(scale.z) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
                            std::isfinite(rotation.z) && std::isfinite(rotation.w) && std::isfinite(translation.x) &&
                            std::isfinite(translation.y) && std::isfinite(translation.z);
        if (!finite)
            return tl::unexpected(skeleton_failure(document, logical_mesh_name));
        NativeSkinJoint joint;
        joint.name = bones[i].name;
        joint.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
        joint.translation = {translation.x, translation.y, translation.z};
        joint.scale = {scale.x, scale.y, scale.z};
        joint.inverse_bind_matrix = to_array(glm::inverse(globals[i]));
        if (parents[i] && *parents[i] < 65536)
            joint.parent = static_cast<std::uint16_t>(*parents[i]);
        joints.push_back(std::move(joint));
    }
    return joints;
}

tl::expected<std::optional<LoweredNativeGeometry>, NativeGeometryLoweringError> lower_tqb_geometry_object(
    const tqb::TqbModelDocument& document, const TqbRenderPiece& piece) {
    const tqb::TqbLogicalMesh& mesh = *piece.logical_mesh;
    const tqb::TqbMeshDataBlock& block = *piece.mesh_data;
    if (mesh.vertex_count == 0 && mesh.index_count == 0)
        return std::optional<LoweredNativeGeometry>{};
    if (block.primitive_kind != 2 && block.primitive_kind != 3)
        return tl::unexpected(failure(document, {Kind::UnsupportedPrimitive{block.primitive_kind}}));
    const auto material_id = stable_id_from_name(piece.material_name);

    const std::span<const std::uint32_t> range(block.indices.data() + mesh.index_start, mesh.index_count);
    const std::span<const tqb::TqbVertex> vertices(block.vertices.data() + mesh.vertex_start, mesh.vertex_count);
    auto indices = validate_native_index_stream(range, vertices.size(), document.source_path, NativeModelFamily::Tqb);
    if (!indices)
        return tl::unexpected(std::move(indices.error()));

    // Surviving vertices keep their order; triangles survive only with all three corners.
    std::vector<std::uint32_t> survivors;
    std::vector<std::optional<std::uint32_t>> renumbered(vertices.size());
    survivors.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (survives(vertices[i])) {
            renumbered[i] = static_cast<std::uint32_t>(survivors.size());
            survivors.push_back(static_cast<std::uint32_t>(i));
        }
    }
    if (survivors.size() != vertices.size()) {
        std::vector<std::uint32_t> kept;
        for (std::size_t t = 0; t + 2 < indices->size(); t += 3) {
            const auto a = renumbered[(*indices)[t]], b = renumbered[(*indices)[t + 1]],
                       c = renumbered[(*indices)[t + 2]];
            if (a && b && c)
                kept.insert(kept.end(), {*a, *b, *c});
        }
        if (kept.empty()) {
            return tl::unexpected(failure(
                document, {Kind::InvalidTopology{"no triangles remain after authored absent vertices are removed"}}));
        }
        *indices = std::move(kept);
    }

    std::vector<NativeSourceVertex> sources;
    sources.reserve(survivors.size());
    for (std::uint32_t s : survivors) {
        const tqb::TqbVertex& vertex = vertices[s];
        NativeSourceVertex source;
        source.position = vertex.position;
        source.normal = vertex.normal;
        if (vertex.diffuse)
            source.colour = unpack_colour(*vertex.diffuse);
        for (std::uint8_t k = 0; k < std::min<std::uint8_t>(vertex.texture_set_count, 3); ++k)
            source.texture_sets[k] = vertex.texture_coordinates[k];
        source.auxiliary_vector = vertex.auxiliary_vector;
        sources.push_back(source);
    }
    auto validated = assemble_validated_vertices(sources, *indices, document.source_path, NativeModelFamily::Tqb);
    if (!validated)
        return tl::unexpected(std::move(validated.error()));

    LoweredNativeGeometry geometry;
    if (mesh.skin) {
        const tqb::TqbSkin& skin = *mesh.skin;
        if (skin.influences.size() != mesh.vertex_count)
            return tl::unexpected(skeleton_failure(document, mesh.name));
        // A parent must come before its bone.
        const auto first = first_bone_by_id(skin.bones);
        for (std::size_t i = 0; i < skin.bones.size(); ++i) {
            const auto parent = first[skin.bones[i].parent_bone_id];
            if (parent && *parent >= i)
                return tl::unexpected(skeleton_failure(document, mesh.name));
        }
        for (std::size_t v = 0; v < survivors.size(); ++v) {
            const tqb::TqbSkinInfluence& influence = skin.influences[survivors[v]];
            Vec4 weights = influence.weights;
            auto joints = influence.joints;
            float sum = 0;
            for (std::size_t slot = 0; slot < 4; ++slot) {
                float& w = weights[slot];
                if (!std::isfinite(w) || w < 0.0f)
                    w = 0.0f;
                // A joint past the bone list names no joint of the skin: the slot counts as empty.
                if (joints[slot] >= skin.bones.size())
                    w = 0.0f, joints[slot] = 0;
                sum += w;
            }
            if (sum <= kWeightEpsilon) {
                weights = {1, 0, 0, 0};
            } else {
                for (float& w : weights)
                    w /= sum;
            }
            (*validated)[v].weights = weights;
            (*validated)[v].joints = joints;
        }
        auto joints = lower_tqb_skeleton(document, mesh.name, skin.bones);
        if (!joints)
            return tl::unexpected(std::move(joints.error()));
        if (joints->empty())
            return tl::unexpected(skeleton_failure(document, mesh.name));
        geometry.skin = LoweredNativeSkin{
            stable_id_from_name(fmt::format("{}.__skeleton/tqb_{:08}", document.source_path, piece.node_index)),
            std::move(*joints)};
    }

    geometry.name = fmt::format("{}#geometry/tqb_{:08}", document.source_path, piece.node_index);
    const auto index_count = static_cast<std::uint32_t>(indices->size());
    geometry.mesh.vertices = std::move(*validated);
    geometry.mesh.indices = std::move(*indices);
    geometry.mesh.primitives.push_back({material_id, 0, index_count, false});
    return std::optional<LoweredNativeGeometry>{std::move(geometry)};
}

}  // namespace kelvane_game_assets::model_source::native_geometry
