#include "testing/native_models/tqb_builder.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kelvane_testing::native_models {

ByteWriter& ByteWriter::u8(std::uint8_t value) {
    data_.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint16_t value) {
    data_.push_back(static_cast<std::uint8_t>(value));
    data_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

ByteWriter& ByteWriter::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

ByteWriter& ByteWriter::f32(float value) {
    return u32(std::bit_cast<std::uint32_t>(value));
}

ByteWriter& ByteWriter::floats(std::initializer_list<float> values) {
    for (float value : values)
        f32(value);
    return *this;
}

ByteWriter& ByteWriter::bytes(const std::vector<std::uint8_t>& values) {
    data_.insert(data_.end(), values.begin(), values.end());
    return *this;
}

ByteWriter& ByteWriter::fixed_text(std::string_view text, std::size_t width) {
    const std::size_t kept = std::min(text.size(), width);
    data_.insert(data_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    return zeros(width - kept);
}

ByteWriter& ByteWriter::zeros(std::size_t count) {
    data_.insert(data_.end(), count, 0);
    return *this;
}

namespace {

void write_matrix(ByteWriter& out, const std::array<float, 16>& matrix) {
    for (float value : matrix)
        out.f32(value);
}

void write_vec3(ByteWriter& out, const std::array<float, 3>& vector) {
    out.floats({vector[0], vector[1], vector[2]});
}

}  // namespace

std::array<float, 16> translation_matrix(float x, float y, float z) {
    auto matrix = kIdentity;
    matrix[12] = x, matrix[13] = y, matrix[14] = z;
    return matrix;
}

std::vector<std::uint8_t> tqb_sphere_payload(std::array<float, 3> center, float radius) {
    ByteWriter out;
    out.u8(1).u8(2);
    write_vec3(out, center);
    return out.f32(radius).take();
}

std::vector<std::uint8_t> tqb_capsule_payload(std::array<float, 3> start, std::array<float, 3> end, float radius) {
    ByteWriter out;
    out.u8(1).u8(2);
    write_vec3(out, start);
    write_vec3(out, end);
    return out.f32(radius).take();
}

std::vector<std::uint8_t> tqb_oriented_box_payload(const std::array<float, 16>& transform,
                                                   std::array<float, 3> half_extent) {
    ByteWriter out;
    out.u8(1).u8(2);
    write_matrix(out, transform);
    write_vec3(out, half_extent);
    return out.take();
}

std::vector<std::uint8_t> tqb_vertex_record(std::array<float, 3> position, std::optional<std::array<float, 3>> normal,
                                            std::optional<std::uint32_t> diffuse,
                                            std::vector<std::vector<float>> texture_sets,
                                            std::optional<std::array<float, 3>> auxiliary) {
    ByteWriter out;
    write_vec3(out, position);
    if (normal)
        write_vec3(out, *normal);
    if (diffuse)
        out.u32(*diffuse);
    for (const auto& set : texture_sets) {
        for (float value : set)
            out.f32(value);
    }
    if (auxiliary)
        write_vec3(out, *auxiliary);
    return out.take();
}

std::vector<std::uint8_t> tqb_mesh_data_payload(const TqbMeshDataSpec& spec) {
    ByteWriter out;
    out.u8(0).fixed_text(spec.vertex_format, 64).u32(spec.stride);
    out.u32(spec.vertex_count.value_or(static_cast<std::uint32_t>(spec.vertex_records.size())));
    for (auto record : spec.vertex_records) {
        record.resize(spec.stride, 0);
        out.bytes(record);
    }
    out.u8(spec.primitive_kind).u32(spec.index_count.value_or(static_cast<std::uint32_t>(spec.indices.size())));
    for (std::uint16_t index : spec.indices)
        out.u16(index);
    return out.take();
}

std::vector<std::uint8_t> tqb_logical_mesh_payload(const TqbLogicalMeshSpec& spec, bool skinned) {
    ByteWriter out;
    out.u8(0).u32(spec.mesh_data_block_id).u32(0).u32(spec.index_start).u32(spec.index_count);
    out.u32(spec.vertex_start).u32(spec.vertex_count).u32(spec.face_count);
    write_vec3(out, spec.bounds_center);
    out.f32(spec.bounds_radius);
    if (!skinned)
        return out.take();
    out.u32(spec.bone_count.value_or(static_cast<std::uint32_t>(spec.bones.size())));
    out.u32(spec.influence_count.value_or(static_cast<std::uint32_t>(spec.influences.size())));
    for (const auto& bone : spec.bones) {
        out.u8(bone.bone_id).u8(bone.parent_bone_id).u8(0).fixed_text(bone.name, 64);
        write_matrix(out, bone.transform);
    }
    for (const auto& influence : spec.influences) {
        for (std::uint8_t joint : influence.joints)
            out.u8(joint);
        out.floats({influence.weights[0], influence.weights[1], influence.weights[2]});
    }
    return out.take();
}

TqbNodeSpec tqb_node(std::uint32_t block_id, std::uint32_t type, std::string name) {
    TqbNodeSpec node;
    node.block_id = block_id;
    node.type = type;
    node.name = std::move(name);
    return node;
}

std::size_t tqb_node_size(const TqbNodeSpec& node) {
    switch (node.type) {
        case 3:
            return 297;
        case 4:
            return 317;
        case 5:
        case 6:
            return 157 + 4 * std::size_t{node.descriptor_count} + 64;
        default:
            return 145;
    }
}

TqbFileBuilder& TqbFileBuilder::block(std::uint32_t block_id, std::uint16_t block_type, std::string_view name,
                                      std::vector<std::uint8_t> payload, std::optional<std::uint32_t> block_end) {
    std::array<std::uint8_t, 64> raw{};
    std::memcpy(raw.data(), name.data(), std::min(name.size(), raw.size()));
    const auto start = 88 + blocks_.size();
    block_with_raw_name(block_id, block_type, raw, std::move(payload));
    if (block_end) {
        ByteWriter end;
        end.u32(*block_end);
        std::copy(end.data().begin(), end.data().end(), blocks_.begin() + static_cast<std::ptrdiff_t>(start - 88 + 8));
    }
    return *this;
}

TqbFileBuilder& TqbFileBuilder::block_with_raw_name(std::uint32_t block_id, std::uint16_t block_type,
                                                    std::array<std::uint8_t, 64> name,
                                                    std::vector<std::uint8_t> payload) {
    const std::size_t header = 88 + blocks_.size();
    ByteWriter out;
    out.u32(block_id).u16(block_type).u16(0).u32(static_cast<std::uint32_t>(header + 76 + payload.size()));
    out.bytes(std::vector<std::uint8_t>(name.begin(), name.end())).bytes(payload);
    blocks_.insert(blocks_.end(), out.data().begin(), out.data().end());
    ++blocks_written_;
    return *this;
}

TqbFileBuilder& TqbFileBuilder::block_count(std::uint32_t count) {
    block_count_ = count;
    return *this;
}

std::size_t TqbFileBuilder::node(TqbNodeSpec node) {
    nodes_.push_back(std::move(node));
    return nodes_.size() - 1;
}

TqbFileBuilder& TqbFileBuilder::trailing(std::vector<std::uint8_t> bytes) {
    trailing_ = std::move(bytes);
    return *this;
}

std::size_t TqbFileBuilder::hierarchy_offset() const {
    return 88 + blocks_.size();
}

std::size_t TqbFileBuilder::node_offset(std::size_t number) const {
    std::size_t offset = hierarchy_offset();
    for (std::size_t i = 0; i < number; ++i)
        offset += tqb_node_size(nodes_[i]);
    return offset;
}

std::vector<std::uint8_t> TqbFileBuilder::finish() const {
    ByteWriter out;
    out.bytes({'T', 'Q', 'B', '!', '*', '0', '0', '0'}).zeros(72);
    out.u32(block_count_.value_or(blocks_written_)).u32(0).bytes(blocks_);
    std::vector<std::size_t> offsets;
    std::size_t next = hierarchy_offset();
    for (const auto& node : nodes_) {
        offsets.push_back(next);
        next += tqb_node_size(node);
    }
    const auto link = [&](std::optional<std::uint32_t> raw, std::optional<std::size_t> number) -> std::uint32_t {
        if (raw)
            return *raw;
        return number ? static_cast<std::uint32_t>(offsets.at(*number)) : 0;
    };
    for (const auto& node : nodes_) {
        const std::size_t start = out.size();
        out.u32(node.block_id).u32(node.type).u32(link(node.raw_child, node.child));
        out.u32(link(node.raw_sibling, node.sibling)).u8(0).fixed_text(node.name, 64);
        write_matrix(out, node.transform);
        if (node.type == 3) {
            out.zeros(16).u32(node.mesh_block_id).zeros(4).fixed_text(node.material_name, 128);
        } else if (node.type == 4) {
            out.zeros(12)
                .u32(node.billboard_mode)
                .zeros(24)
                .u32(node.mesh_block_id)
                .fixed_text(node.material_name, 128);
        } else if (node.type == 5 || node.type == 6) {
            out.zeros(8).u32(node.descriptor_count).zeros(4 * std::size_t{node.descriptor_count});
            out.fixed_text(node.attached_resource_name, 64);
        }
        out.zeros(start + tqb_node_size(node) - out.size());
    }
    out.bytes(trailing_);
    return out.take();
}

std::vector<std::uint8_t> simple_tqb_model(std::uint32_t quads, bool skinned) {
    TqbMeshDataSpec mesh;
    mesh.vertex_format = "TQRVertexPNDT0";
    mesh.stride = 36;
    for (std::uint32_t q = 0; q <= quads; ++q) {
        const float z = static_cast<float>(q);
        const float v = static_cast<float>(q) / static_cast<float>(quads == 0 ? 1 : quads);
        mesh.vertex_records.push_back(
            tqb_vertex_record({0, 0, z}, std::array<float, 3>{0, -1, 0}, 0xFF80C0FFu, {{0.0f, v}}));
        mesh.vertex_records.push_back(
            tqb_vertex_record({1, 0, z}, std::array<float, 3>{0, -1, 0}, 0xFF80C0FFu, {{1.0f, v}}));
    }
    for (std::uint32_t q = 0; q < quads; ++q) {
        const auto base = static_cast<std::uint16_t>(2 * q);
        mesh.indices.insert(mesh.indices.end(),
                            {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                             static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 3),
                             static_cast<std::uint16_t>(base + 2)});
    }
    TqbLogicalMeshSpec logical;
    logical.mesh_data_block_id = 10;
    logical.index_count = static_cast<std::uint32_t>(mesh.indices.size());
    logical.vertex_count = static_cast<std::uint32_t>(mesh.vertex_records.size());
    logical.face_count = 2 * quads;
    if (skinned) {
        logical.bones = {{0, 255, "root", kIdentity}, {1, 0, "tip", translation_matrix(0, 0, 1)}};
        for (std::uint32_t v = 0; v < logical.vertex_count; ++v) {
            const bool upper = v >= logical.vertex_count / 2;
            logical.influences.push_back({{static_cast<std::uint8_t>(upper ? 1 : 0), 255, 255, 255}, {1, 0, 0}});
        }
    }
    TqbFileBuilder file;
    file.block(10, skinned ? 8 : 6, "MeshData", tqb_mesh_data_payload(mesh));
    file.block(20, skinned ? 8 : 5, "body", tqb_logical_mesh_payload(logical, skinned));
    file.block(30, 1, "sphere", tqb_sphere_payload({0, 0, 1}, 2));
    auto root = tqb_node(1, 1, "root");
    root.child = 1;
    file.node(root);
    auto body = tqb_node(2, 3, "body");
    body.mesh_block_id = 20;
    body.material_name = "materials/body";
    file.node(body);
    return file.finish();
}

}  // namespace kelvane_testing::native_models
