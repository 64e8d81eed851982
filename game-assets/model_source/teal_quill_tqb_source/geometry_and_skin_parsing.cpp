#include "game-assets/model_source/teal_quill_tqb_source/geometry_and_skin_parsing.hpp"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {
namespace {

constexpr std::uint64_t kMeshDataPreamble = 73;
constexpr std::uint64_t kLogicalMeshFields = 45;
constexpr std::uint64_t kSkinBoneSize = 131;
constexpr std::uint64_t kInfluenceSize = 16;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// A D that ends the text or is followed by a non-digit.
bool has_diffuse_marker(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == 'D' && (i + 1 == format.size() || !is_digit(format[i + 1])))
            return true;
    }
    return false;
}

bool contains(std::string_view text, const std::string& part) {
    return text.find(part) != std::string_view::npos;
}

TqbResult<TqbVertex> read_vertex(NativeSourceReader& reader, std::uint64_t record, std::uint32_t stride,
                                 const TqbVertexFormat& format) {
    static constexpr std::array<std::string_view, 4> kU{"TQB vertex tex0 u", "TQB vertex tex1 u", "TQB vertex tex2 u",
                                                        "TQB vertex tex3 u"};
    static constexpr std::array<std::string_view, 4> kV{"TQB vertex tex0 v", "TQB vertex tex1 v", "TQB vertex tex2 v",
                                                        "TQB vertex tex3 v"};
    static constexpr std::array<std::string_view, 4> kEffect{"TQB vertex tex0 effect", "TQB vertex tex1 effect",
                                                             "TQB vertex tex2 effect", "TQB vertex tex3 effect"};
    static constexpr std::array<std::string_view, 4> kAuxiliary{
        "TQB vertex auxiliary vector D0", "TQB vertex auxiliary vector D1", "TQB vertex auxiliary vector D2",
        "TQB vertex auxiliary vector D3"};

    // Whether `width` more bytes from the cursor stay inside the record.
    const auto fits = [&](std::uint64_t width) { return reader.cursor - record + width <= stride; };

    TqbVertex vertex;
    reader.cursor = record;
    KELVANE_TQB_TRY(position, read_tqb_vec3(reader, "TQB vertex position"));
    vertex.position = position;
    if (format.normal) {
        KELVANE_TQB_TRY(normal, read_tqb_vec3(reader, "TQB vertex normal"));
        vertex.normal = normal;
    }
    if (format.diffuse && fits(4)) {
        KELVANE_TQB_TRY(diffuse, read_tqb_u32(reader, "TQB vertex diffuse"));
        vertex.diffuse = diffuse;
    }
    for (std::uint8_t k = 0; k < format.texture_set_count; ++k) {
        const std::uint8_t components = format.texture_set_components[k];
        if (!fits(4u * components))
            break;
        KELVANE_TQB_TRY(u, read_tqb_f32(reader, kU[k]));
        KELVANE_TQB_TRY(v, read_tqb_f32(reader, kV[k]));
        float effect = 0;
        if (components == 3) {
            KELVANE_TQB_TRY(value, read_tqb_f32(reader, kEffect[k]));
            effect = value;
        }
        vertex.texture_coordinates[k] = {u, v, effect};
        vertex.texture_set_count = static_cast<std::uint8_t>(k + 1);
    }
    if (format.auxiliary_marker && fits(12)) {
        KELVANE_TQB_TRY(auxiliary, read_tqb_vec3(reader, kAuxiliary[*format.auxiliary_marker]));
        vertex.auxiliary_vector = auxiliary;
    }
    return vertex;
}

TqbResult<TqbSkin> read_skin(NativeSourceReader& reader, const TqbObjectBlockHeader& header) {
    const std::string_view path = reader.source_path;
    KELVANE_TQB_TRY(bone_count, read_tqb_u32(reader, "TQB skin bone count"));
    KELVANE_TQB_TRY(vertex_count, read_tqb_u32(reader, "TQB skin vertex count"));
    TqbSkin skin;
    // Tables are bounded against the block before any entry is read, so reserving for them is bounded too.
    if (saturating_add(reader.cursor, saturating_mul(bone_count, kSkinBoneSize)) <= header.block_end)
        skin.bones.reserve(bone_count);
    for (std::uint32_t b = 0; b < bone_count; ++b) {
        const std::uint64_t start = reader.cursor;
        if (saturating_add(start, kSkinBoneSize) > header.block_end)
            return tl::unexpected(tqb_invalid_data(path, "truncated TQB skin bone table"));
        TqbSkinBone bone;
        KELVANE_TQB_TRY(bone_id, read_tqb_u8(reader, "TQB skin bone ID"));
        KELVANE_TQB_TRY(parent_id, read_tqb_u8(reader, "TQB skin parent bone ID"));
        KELVANE_TQB_TRY(extra, read_tqb_u8(reader, "TQB skin bone extra byte"));
        KELVANE_TQB_TRY(name, read_tqb_fixed_text(reader, start + 3, 64, "TQB skin bone name"));
        reader.cursor = start + 67;
        KELVANE_TQB_TRY(transform, read_tqb_matrix4(reader, "TQB skin bone transform"));
        bone.name = std::move(name), bone.transform = transform;
        bone.bone_id = bone_id, bone.parent_bone_id = parent_id, bone.extra_byte = extra;
        skin.bones.push_back(std::move(bone));
    }
    if (saturating_add(reader.cursor, saturating_mul(vertex_count, kInfluenceSize)) > header.block_end)
        return tl::unexpected(tqb_invalid_data(path, "truncated TQB skin influence table"));
    skin.influences.reserve(vertex_count);
    for (std::uint32_t v = 0; v < vertex_count; ++v) {
        std::array<std::uint8_t, 4> joints{};
        for (auto& joint : joints) {
            KELVANE_TQB_TRY(byte, read_tqb_u8(reader, "TQB skin joint"));
            joint = byte;
        }
        KELVANE_TQB_TRY(w0, read_tqb_f32(reader, "TQB skin first joint weight"));
        KELVANE_TQB_TRY(w1, read_tqb_f32(reader, "TQB skin second joint weight"));
        KELVANE_TQB_TRY(w2, read_tqb_f32(reader, "TQB skin third joint weight"));
        const std::array<float, 3> stored{w0, w1, w2};
        TqbSkinInfluence influence;
        for (std::size_t slot = 0; slot < 3; ++slot) {
            if (joints[slot] != 255) {
                influence.weights[slot] = stored[slot];
                influence.joints[slot] = joints[slot];
            }
        }
        if (joints[3] != 255) {
            // The last weight makes the sum one, from all three stored weights, empty slots included.
            const float rest = ((1.0f - w0) - w1) - w2;
            influence.weights[3] = (std::isnan(rest) || rest < 0.0f) ? 0.0f : rest;
            influence.joints[3] = joints[3];
        }
        skin.influences.push_back(influence);
    }
    return skin;
}

}  // namespace

TqbVertexFormat decode_tqb_vertex_format(std::string_view format, std::uint32_t stride) {
    TqbVertexFormat decoded;
    decoded.normal = format.starts_with("TQRVertexPN") && stride >= 24;
    decoded.diffuse = has_diffuse_marker(format);
    for (std::uint8_t n = 0; n < 4; ++n) {
        if (contains(format, fmt::format("T3{}", n)))
            decoded.texture_set_components[n] = 3;
        else if (contains(format, fmt::format("T{}", n)))
            decoded.texture_set_components[n] = 2;
        else
            break;
        decoded.texture_set_count = static_cast<std::uint8_t>(n + 1);
    }
    for (std::uint8_t n = 0; n < 4; ++n) {
        if (contains(format, fmt::format("T3D{}", n))) {
            decoded.auxiliary_marker = n;
            break;
        }
    }
    return decoded;
}

TqbResult<void> read_tqb_mesh_data_block(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                                         std::vector<TqbMeshDataBlock>& blocks) {
    const std::string_view path = reader.source_path;
    const std::uint64_t start = header.payload_start;
    if (start > UINT64_MAX - 1)
        return tl::unexpected(tqb_invalid_data(path, "TQB format offset overflow"));
    if (start > UINT64_MAX - 65)
        return tl::unexpected(tqb_invalid_data(path, "TQB format end overflow"));
    if (start + 65 > reader.bytes.size())
        return tl::unexpected(tqb_invalid_data(path, "truncated TQB vertex format name"));

    TqbMeshDataBlock block;
    block.name = header.name;
    block.block_id = header.block_id;
    block.block_type = header.block_type;
    KELVANE_TQB_TRY(format_text, read_tqb_fixed_text(reader, start + 1, 64, "TQB vertex format"));
    block.vertex_format = std::move(format_text);
    reader.cursor = start + 65;
    KELVANE_TQB_TRY(stride, read_tqb_u32(reader, "TQB vertex stride"));
    KELVANE_TQB_TRY(vertex_count, read_tqb_u32(reader, "TQB vertex count"));
    block.vertex_stride = stride;
    if (stride < 12) {
        return tl::unexpected(
            tqb_invalid_data(path, fmt::format("TQB vertex stride {} is too small for positions", stride)));
    }
    // The factors are below 2^32, so their product fits in 64 bits.
    const std::uint64_t data_start = start + kMeshDataPreamble;
    const std::uint64_t data_size = std::uint64_t{vertex_count} * stride;
    if (start > UINT64_MAX - kMeshDataPreamble || data_start > UINT64_MAX - data_size)
        return tl::unexpected(tqb_invalid_data(path, "TQB vertex data end overflow"));
    const std::uint64_t data_end = data_start + data_size;
    if (data_end > header.block_end)
        return tl::unexpected(tqb_invalid_data(path, "TQB vertex stream extends beyond mesh block"));

    const TqbVertexFormat format = decode_tqb_vertex_format(block.vertex_format, stride);
    block.vertices.reserve(vertex_count);
    for (std::uint32_t i = 0; i < vertex_count; ++i) {
        const std::uint64_t record = data_start + std::uint64_t{i} * stride;
        KELVANE_TQB_TRY(vertex, read_vertex(reader, record, stride, format));
        block.vertices.push_back(vertex);
    }

    reader.cursor = data_end;
    KELVANE_TQB_TRY(primitive_kind, read_tqb_u8(reader, "TQB primitive kind"));
    KELVANE_TQB_TRY(index_count, read_tqb_u32(reader, "TQB index count"));
    block.primitive_kind = primitive_kind;
    if (saturating_add(reader.cursor, saturating_mul(index_count, 2)) > header.block_end)
        return tl::unexpected(tqb_invalid_data(path, "TQB index stream extends beyond mesh block"));
    block.indices.reserve(index_count);
    for (std::uint32_t i = 0; i < index_count; ++i) {
        KELVANE_TQB_TRY(index, read_tqb_u16(reader, "TQB index"));
        block.indices.push_back(index);
    }
    blocks.push_back(std::move(block));
    return {};
}

TqbResult<void> read_tqb_logical_mesh_block(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                                            std::vector<TqbLogicalMesh>& meshes) {
    const std::string_view path = reader.source_path;
    const std::uint64_t start = header.payload_start;
    if (start > UINT64_MAX - 1)
        return tl::unexpected(tqb_invalid_data(path, "TQB logical mesh offset overflow"));
    if (start > UINT64_MAX - kLogicalMeshFields)
        return tl::unexpected(tqb_invalid_data(path, "TQB logical mesh payload overflow"));
    if (start + kLogicalMeshFields > header.block_end)
        return tl::unexpected(tqb_invalid_data(path, "truncated TQB logical mesh block"));

    TqbLogicalMesh mesh;
    mesh.name = header.name;
    mesh.block_id = header.block_id;
    mesh.block_type = header.block_type;
    reader.cursor = start + 1;
    KELVANE_TQB_TRY(mesh_data_block_id, read_tqb_u32(reader, "TQB mesh-data block ID"));
    KELVANE_TQB_TRY(unused, read_tqb_u32(reader, "TQB logical mesh unknown field"));
    KELVANE_TQB_TRY(index_start, read_tqb_u32(reader, "TQB logical mesh index start"));
    KELVANE_TQB_TRY(index_count, read_tqb_u32(reader, "TQB logical mesh index count"));
    KELVANE_TQB_TRY(vertex_start, read_tqb_u32(reader, "TQB logical mesh vertex start"));
    KELVANE_TQB_TRY(vertex_count, read_tqb_u32(reader, "TQB logical mesh vertex count"));
    KELVANE_TQB_TRY(face_count, read_tqb_u32(reader, "TQB logical mesh face count"));
    KELVANE_TQB_TRY(bounds_center, read_tqb_vec3(reader, "TQB logical mesh bounds center"));
    KELVANE_TQB_TRY(bounds_radius, read_tqb_f32(reader, "TQB logical mesh bounds radius"));
    (void)unused;
    mesh.mesh_data_block_id = mesh_data_block_id;
    mesh.index_start = index_start, mesh.index_count = index_count;
    mesh.vertex_start = vertex_start, mesh.vertex_count = vertex_count;
    mesh.face_count = face_count, mesh.bounds_center = bounds_center, mesh.bounds_radius = bounds_radius;
    if (header.block_type == 8) {
        KELVANE_TQB_TRY(skin, read_skin(reader, header));
        mesh.skin = std::move(skin);
    }
    meshes.push_back(std::move(mesh));
    return {};
}

TqbResult<void> validate_tqb_logical_meshes(std::string_view source_path, const std::vector<TqbLogicalMesh>& meshes,
                                            const std::vector<TqbMeshDataBlock>& blocks) {
    const auto fail = [&](std::string detail) {
        return tl::unexpected(tqb_invalid_data(source_path, std::move(detail)));
    };
    // The first block of each id wins.
    std::unordered_map<std::uint32_t, const TqbMeshDataBlock*> blocks_by_id;
    for (const TqbMeshDataBlock& block : blocks)
        blocks_by_id.try_emplace(block.block_id, &block);
    for (const TqbLogicalMesh& mesh : meshes) {
        const auto found = blocks_by_id.find(mesh.mesh_data_block_id);
        const TqbMeshDataBlock* block = found == blocks_by_id.end() ? nullptr : found->second;
        if (block == nullptr) {
            return fail(fmt::format("TQB logical mesh block {} references missing mesh-data block {}", mesh.block_id,
                                    mesh.mesh_data_block_id));
        }
        std::uint32_t vertex_end = 0;
        if (__builtin_add_overflow(mesh.vertex_start, mesh.vertex_count, &vertex_end))
            return fail(fmt::format("TQB logical mesh block {} vertex range overflows", mesh.block_id));
        if (vertex_end > block->vertices.size()) {
            return fail(
                fmt::format("TQB logical mesh block {} vertex range {}..{} exceeds mesh-data block {} vertex "
                            "count {}",
                            mesh.block_id, mesh.vertex_start, vertex_end, block->block_id, block->vertices.size()));
        }
        std::uint32_t index_end = 0;
        if (__builtin_add_overflow(mesh.index_start, mesh.index_count, &index_end))
            return fail(fmt::format("TQB logical mesh block {} index range overflows", mesh.block_id));
        if (index_end > block->indices.size()) {
            return fail(
                fmt::format("TQB logical mesh block {} index range {}..{} exceeds mesh-data block {} index "
                            "count {}",
                            mesh.block_id, mesh.index_start, index_end, block->block_id, block->indices.size()));
        }
        for (std::uint32_t i = mesh.index_start; i < index_end; ++i) {
            if (block->indices[i] >= mesh.vertex_count) {
                return fail(fmt::format("TQB logical mesh block {} index {} exceeds its vertex count {}", mesh.block_id,
                                        block->indices[i], mesh.vertex_count));
            }
        }
    }
    return {};
}

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
