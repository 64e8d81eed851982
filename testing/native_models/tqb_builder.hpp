// Builds classic binary model (tqb) files byte by byte for tests, fuzz seeds and benchmarks: object blocks with
// their payloads, and the node hierarchy with links given as node numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane_testing::native_models {

// Little-endian byte assembly.
class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t value);
    ByteWriter& u16(std::uint16_t value);
    ByteWriter& u32(std::uint32_t value);
    ByteWriter& f32(float value);
    ByteWriter& floats(std::initializer_list<float> values);
    ByteWriter& bytes(const std::vector<std::uint8_t>& values);
    // `text` then NUL bytes up to `width` (cut at `width` when longer).
    ByteWriter& fixed_text(std::string_view text, std::size_t width);
    ByteWriter& zeros(std::size_t count);

    std::size_t size() const { return data_.size(); }
    std::vector<std::uint8_t>& data() { return data_; }
    std::vector<std::uint8_t> take() { return std::move(data_); }

private:
    std::vector<std::uint8_t> data_;
};

inline constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::array<float, 16> translation_matrix(float x, float y, float z);

// Payloads of the object blocks, as laid out after the 76-byte header.
std::vector<std::uint8_t> tqb_sphere_payload(std::array<float, 3> center, float radius);
std::vector<std::uint8_t> tqb_capsule_payload(std::array<float, 3> start, std::array<float, 3> end, float radius);
std::vector<std::uint8_t> tqb_oriented_box_payload(const std::array<float, 16>& transform,
                                                   std::array<float, 3> half_extent);

// A mesh-data payload; each vertex record is given as its raw bytes (padded or cut to the stride).
struct TqbMeshDataSpec {
    std::string vertex_format = "TQRVertexPN";
    std::uint32_t stride = 24;
    std::vector<std::vector<std::uint8_t>> vertex_records;
    std::optional<std::uint32_t> vertex_count;  // stored count; defaults to the number of records
    std::uint8_t primitive_kind = 2;
    std::vector<std::uint16_t> indices;
    std::optional<std::uint32_t> index_count;  // stored count; defaults to the number of indices
};
std::vector<std::uint8_t> tqb_mesh_data_payload(const TqbMeshDataSpec& spec);

// One vertex record: position, then the optional parts in file order.
std::vector<std::uint8_t> tqb_vertex_record(std::array<float, 3> position,
                                            std::optional<std::array<float, 3>> normal = std::nullopt,
                                            std::optional<std::uint32_t> diffuse = std::nullopt,
                                            std::vector<std::vector<float>> texture_sets = {},
                                            std::optional<std::array<float, 3>> auxiliary = std::nullopt);

struct TqbSkinBoneSpec {
    std::uint8_t bone_id = 0;
    std::uint8_t parent_bone_id = 255;
    std::string name;
    std::array<float, 16> transform = kIdentity;
};

struct TqbInfluenceSpec {
    std::array<std::uint8_t, 4> joints{0, 255, 255, 255};
    std::array<float, 3> weights{1, 0, 0};
};

struct TqbLogicalMeshSpec {
    std::uint32_t mesh_data_block_id = 0;
    std::uint32_t index_start = 0;
    std::uint32_t index_count = 0;
    std::uint32_t vertex_start = 0;
    std::uint32_t vertex_count = 0;
    std::uint32_t face_count = 0;
    std::array<float, 3> bounds_center{};
    float bounds_radius = 1;
    // Written for skinned (type 8) blocks only.
    std::vector<TqbSkinBoneSpec> bones;
    std::vector<TqbInfluenceSpec> influences;
    std::optional<std::uint32_t> bone_count;
    std::optional<std::uint32_t> influence_count;
};
std::vector<std::uint8_t> tqb_logical_mesh_payload(const TqbLogicalMeshSpec& spec, bool skinned);

struct TqbNodeSpec {
    std::uint32_t block_id = 0;
    std::uint32_t type = 1;
    std::string name;
    std::array<float, 16> transform = kIdentity;
    // Node numbers (positions in the builder's node list); none for no link.
    std::optional<std::size_t> child;
    std::optional<std::size_t> sibling;
    // Raw stored link values, used instead of the node numbers when set.
    std::optional<std::uint32_t> raw_child;
    std::optional<std::uint32_t> raw_sibling;
    std::uint32_t mesh_block_id = 0;
    std::string material_name;
    std::uint32_t billboard_mode = 0;
    std::uint32_t descriptor_count = 0;
    std::string attached_resource_name;
};

TqbNodeSpec tqb_node(std::uint32_t block_id, std::uint32_t type, std::string name);

// Bytes a node record of this type takes.
std::size_t tqb_node_size(const TqbNodeSpec& node);

class TqbFileBuilder {
public:
    // Appends an object block; its end is the header offset + 76 + payload size unless given.
    TqbFileBuilder& block(std::uint32_t block_id, std::uint16_t block_type, std::string_view name,
                          std::vector<std::uint8_t> payload, std::optional<std::uint32_t> block_end = std::nullopt);
    // As above with raw name bytes (not checked as text).
    TqbFileBuilder& block_with_raw_name(std::uint32_t block_id, std::uint16_t block_type,
                                        std::array<std::uint8_t, 64> name, std::vector<std::uint8_t> payload);
    // Stored block count; defaults to the number of blocks.
    TqbFileBuilder& block_count(std::uint32_t count);
    // Appends a hierarchy node; the first node is the hierarchy's start. Returns its number.
    std::size_t node(TqbNodeSpec node);
    // Bytes appended after the hierarchy.
    TqbFileBuilder& trailing(std::vector<std::uint8_t> bytes);

    // Offset of the first node (where the hierarchy starts).
    std::size_t hierarchy_offset() const;
    // Offset the node with this number will have.
    std::size_t node_offset(std::size_t number) const;

    std::vector<std::uint8_t> finish() const;

private:
    std::vector<std::uint8_t> blocks_;
    std::uint32_t blocks_written_ = 0;
    std::optional<std::uint32_t> block_count_;
    std::vector<TqbNodeSpec> nodes_;
    std::vector<std::uint8_t> trailing_;
};

// A model with `quads` quads in one mesh-data block (positions, normals, diffuse colours, one texture set), one
// logical mesh over all of it and one mesh-link node under a group node; skinned with two bones when asked.
std::vector<std::uint8_t> simple_tqb_model(std::uint32_t quads, bool skinned = false);

}  // namespace kelvane_testing::native_models
