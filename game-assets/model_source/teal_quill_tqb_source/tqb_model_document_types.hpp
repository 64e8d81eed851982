// The parsed form of a classic binary model (tqb): mesh-data blocks, logical meshes with their skins, collision
// volumes and the flattened node hierarchy, and the reader's error.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {

using TqbVec3 = std::array<float, 3>;
// 16 floats in column order: the first four are the first column.
using TqbMatrix4 = std::array<float, 16>;

struct NativeModelSourceError {
    enum class Kind : std::uint8_t { UnsupportedFormat, InvalidUtf8, InvalidData };
    Kind kind = Kind::InvalidData;
    std::string source_path;
    std::string detail;

    // "{path}: unsupported TQB format", "{path}: invalid UTF-8: {detail}", "{path}: invalid TQB data: {detail}".
    std::string display() const;
    // "InvalidData { source_path: \"...\", detail: \"...\" }".
    std::string debug() const;

    bool operator==(const NativeModelSourceError&) const = default;
};

struct TqbObjectBlockHeader {
    std::uint32_t block_id = 0;
    std::uint16_t block_type = 0;
    std::uint32_t block_end = 0;
    std::uint64_t payload_start = 0;
    std::string name;
};

struct TqbSphere {
    std::string name;
    std::uint32_t block_id = 0;
    std::uint8_t flag_0 = 0;
    std::uint8_t flag_1 = 0;
    TqbVec3 center{};
    float radius = 0;
};

struct TqbCapsule {
    std::string name;
    std::uint32_t block_id = 0;
    std::uint8_t flag_0 = 0;
    std::uint8_t flag_1 = 0;
    TqbVec3 start{};
    TqbVec3 end{};
    float radius = 0;
};

struct TqbOrientedBox {
    std::string name;
    std::uint32_t block_id = 0;
    std::uint8_t flag_0 = 0;
    std::uint8_t flag_1 = 0;
    TqbMatrix4 transform{};
    TqbVec3 half_extent{};
};

// One texture set entry: u, v and the third ("effect") value, 0 for a two-component set.
using TqbTextureEntry = std::array<float, 3>;

struct TqbVertex {
    TqbVec3 position{};
    std::optional<TqbVec3> normal;
    // Packed colour as stored: bytes from least significant are blue, green, red, alpha.
    std::optional<std::uint32_t> diffuse;
    // Sets 0 .. texture_set_count - 1 were read.
    std::array<TqbTextureEntry, 4> texture_coordinates{};
    std::uint8_t texture_set_count = 0;
    std::optional<TqbVec3> auxiliary_vector;

    std::optional<std::array<float, 2>> uv() const {
        if (texture_set_count == 0)
            return std::nullopt;
        return std::array<float, 2>{texture_coordinates[0][0], texture_coordinates[0][1]};
    }
};

struct TqbMeshDataBlock {
    std::string name;
    std::string vertex_format;
    std::vector<TqbVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::uint32_t block_id = 0;
    std::uint32_t vertex_stride = 0;
    std::uint16_t block_type = 0;
    std::uint8_t primitive_kind = 0;
};

struct TqbSkinBone {
    std::string name;
    TqbMatrix4 transform{};
    std::uint8_t bone_id = 0;
    std::uint8_t parent_bone_id = 0;
    std::uint8_t extra_byte = 0;
};

struct TqbSkinInfluence {
    std::array<float, 4> weights{};
    std::array<std::uint16_t, 4> joints{};
};

struct TqbSkin {
    std::vector<TqbSkinBone> bones;
    std::vector<TqbSkinInfluence> influences;
};

struct TqbLogicalMesh {
    std::string name;
    std::optional<TqbSkin> skin;
    std::uint32_t block_id = 0;
    std::uint32_t mesh_data_block_id = 0;
    std::uint32_t index_start = 0;
    std::uint32_t index_count = 0;
    // Indices of the index range count from vertex_start.
    std::uint32_t vertex_start = 0;
    std::uint32_t vertex_count = 0;
    std::uint32_t face_count = 0;
    TqbVec3 bounds_center{};
    float bounds_radius = 0;
    std::uint16_t block_type = 0;
};

struct TqbNodeKind {
    struct Group {
        bool operator==(const Group&) const = default;
    };
    struct LevelOfDetail {
        bool operator==(const LevelOfDetail&) const = default;
    };
    struct MeshLink {
        std::uint32_t mesh_block_id = 0;
        std::string material_name;
        bool operator==(const MeshLink&) const = default;
    };
    struct Billboard {
        std::uint32_t billboard_mode = 0;
        std::uint32_t mesh_block_id = 0;
        std::string material_name;
        bool operator==(const Billboard&) const = default;
    };
    // The name of a model joint.
    struct JointAttachment {
        std::string attached_resource_name;
        bool operator==(const JointAttachment&) const = default;
    };
    // The name of a particle document.
    struct ParticleAttachment {
        std::string attached_resource_name;
        bool operator==(const ParticleAttachment&) const = default;
    };
    struct Unsupported {
        std::uint32_t node_type = 0;
        bool operator==(const Unsupported&) const = default;
    };

    std::variant<Group, LevelOfDetail, MeshLink, Billboard, JointAttachment, ParticleAttachment, Unsupported> value;

    bool operator==(const TqbNodeKind&) const = default;
};

struct TqbHierarchyNode {
    // Index in the document's nodes of the node whose child chain holds this one; none for the first chain.
    std::optional<std::size_t> parent;
    std::string name;
    // Position under the nearest level-of-detail ancestor's child chain; inherited by the whole subtree.
    std::optional<std::uint32_t> lod_ordinal;
    TqbNodeKind kind;
    TqbMatrix4 local_transform{};
    TqbMatrix4 world_transform{};
    std::uint32_t block_id = 0;
};

struct TqbModelDocument {
    std::string source_path;
    std::vector<TqbMeshDataBlock> mesh_data_blocks;
    std::vector<TqbLogicalMesh> logical_meshes;
    std::vector<TqbOrientedBox> oriented_boxes;
    std::vector<TqbSphere> spheres;
    std::vector<TqbCapsule> capsules;
    // Pre-order: a node, its subtree, then its next sibling.
    std::vector<TqbHierarchyNode> nodes;
};

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
