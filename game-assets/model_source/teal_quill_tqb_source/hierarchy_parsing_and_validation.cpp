#include "game-assets/model_source/teal_quill_tqb_source/hierarchy_parsing_and_validation.hpp"

#include <optional>
#include <unordered_set>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {
namespace {

constexpr std::uint64_t kNodeCommonSize = 145;

struct NodeRecord {
    TqbHierarchyNode node;
    std::optional<std::uint64_t> child;
    std::optional<std::uint64_t> sibling;
};

// A stored offset that is zero or negative as a signed value means no link.
TqbResult<std::optional<std::uint64_t>> read_link(NativeSourceReader& reader, std::string_view label,
                                                  std::string_view word) {
    KELVANE_TQB_TRY(stored, read_tqb_u32(reader, label));
    if (static_cast<std::int32_t>(stored) <= 0)
        return std::optional<std::uint64_t>{};
    if (stored >= reader.bytes.size()) {
        return tl::unexpected(tqb_invalid_data(
            reader.source_path, fmt::format("TQB hierarchy {} offset {} is outside the file", word, stored)));
    }
    return std::optional<std::uint64_t>{stored};
}

TqbResult<std::string> read_attachment_name(NativeSourceReader& reader, std::uint64_t node) {
    const std::string_view path = reader.source_path;
    if (node > UINT64_MAX - 153)
        return tl::unexpected(tqb_invalid_data(path, "TQB node descriptor offset overflow"));
    reader.cursor = node + 153;
    KELVANE_TQB_TRY(count, read_tqb_u32(reader, "TQB node descriptor count"));
    const std::uint64_t descriptors = std::uint64_t{count} * 4;
    if (node > UINT64_MAX - 157 || node + 157 > UINT64_MAX - descriptors)
        return tl::unexpected(tqb_invalid_data(path, "TQB node descriptor offset overflow"));
    const std::uint64_t name = node + 157 + descriptors;
    if (name > UINT64_MAX - 64)
        return tl::unexpected(tqb_invalid_data(path, "TQB attached resource offset overflow"));
    if (name + 64 > reader.bytes.size())
        return tl::unexpected(tqb_invalid_data(path, "truncated TQB attached resource name"));
    return read_tqb_fixed_text(reader, name, 64, "TQB attached resource name");
}

TqbResult<TqbNodeKind> read_node_kind(NativeSourceReader& reader, std::uint64_t node, std::uint32_t type) {
    const std::string_view path = reader.source_path;
    switch (type) {
        case 1:
            return TqbNodeKind{TqbNodeKind::Group{}};
        case 2:
            return TqbNodeKind{TqbNodeKind::LevelOfDetail{}};
        case 3: {
            reader.cursor = node + 161;
            KELVANE_TQB_TRY(mesh, read_tqb_u32(reader, "TQB mesh-link block ID"));
            if (node + 297 > reader.bytes.size())
                return tl::unexpected(tqb_invalid_data(path, fmt::format("truncated TQB mesh-link node at {}", node)));
            KELVANE_TQB_TRY(material, read_tqb_fixed_text(reader, node + 169, 128, "TQB mesh-link material name"));
            return TqbNodeKind{TqbNodeKind::MeshLink{mesh, std::move(material)}};
        }
        case 4: {
            reader.cursor = node + 157;
            KELVANE_TQB_TRY(mode, read_tqb_u32(reader, "TQB billboard mode"));
            reader.cursor = node + 185;
            KELVANE_TQB_TRY(mesh, read_tqb_u32(reader, "TQB billboard block ID"));
            if (node + 317 > reader.bytes.size())
                return tl::unexpected(tqb_invalid_data(path, fmt::format("truncated TQB billboard node at {}", node)));
            KELVANE_TQB_TRY(material, read_tqb_fixed_text(reader, node + 189, 128, "TQB billboard material name"));
            return TqbNodeKind{TqbNodeKind::Billboard{mode, mesh, std::move(material)}};
        }
        case 5: {
            KELVANE_TQB_TRY(name, read_attachment_name(reader, node));
            return TqbNodeKind{TqbNodeKind::JointAttachment{std::move(name)}};
        }
        case 6: {
            KELVANE_TQB_TRY(name, read_attachment_name(reader, node));
            return TqbNodeKind{TqbNodeKind::ParticleAttachment{std::move(name)}};
        }
        default:
            return TqbNodeKind{TqbNodeKind::Unsupported{type}};
    }
}

// Reads one node record; the node is below the file length, so offsets up to P + 317 cannot overflow.
TqbResult<NodeRecord> read_node(NativeSourceReader& reader, std::uint64_t node) {
    const std::string_view path = reader.source_path;
    if (node > UINT64_MAX - kNodeCommonSize)
        return tl::unexpected(tqb_invalid_data(path, "TQB hierarchy node offset overflow"));
    if (node + kNodeCommonSize > reader.bytes.size())
        return tl::unexpected(tqb_invalid_data(path, fmt::format("truncated TQB hierarchy node at {}", node)));
    NodeRecord record;
    reader.cursor = node;
    KELVANE_TQB_TRY(block_id, read_tqb_u32(reader, "TQB hierarchy block ID"));
    KELVANE_TQB_TRY(type, read_tqb_u32(reader, "TQB hierarchy node type"));
    KELVANE_TQB_TRY(child, read_link(reader, "TQB hierarchy child offset", "child"));
    KELVANE_TQB_TRY(sibling, read_link(reader, "TQB hierarchy sibling offset", "sibling"));
    KELVANE_TQB_TRY(unused, read_tqb_u8(reader, "TQB hierarchy unknown field"));
    (void)unused;
    KELVANE_TQB_TRY(name, read_tqb_fixed_text(reader, node + 17, 64, "TQB hierarchy node name"));
    reader.cursor = node + 81;
    KELVANE_TQB_TRY(transform, read_tqb_matrix4(reader, "TQB hierarchy transform"));
    KELVANE_TQB_TRY(kind, read_node_kind(reader, node, type));
    record.node.block_id = block_id;
    record.node.name = std::move(name);
    record.node.local_transform = transform;
    record.node.kind = std::move(kind);
    record.child = child;
    record.sibling = sibling;
    return record;
}

// One sibling chain being walked: the next node offset and what its nodes inherit from the chain's parent.
struct Chain {
    std::optional<std::uint64_t> next;
    std::optional<std::size_t> parent;
    TqbMatrix4 parent_world;
    std::optional<std::uint32_t> inherited_lod;
    bool parent_is_level_of_detail = false;
    std::uint32_t ordinal = 0;
};

}  // namespace

TqbMatrix4 multiply_tqb_matrices(const TqbMatrix4& a, const TqbMatrix4& b) {
    TqbMatrix4 product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

TqbResult<std::vector<TqbHierarchyNode>> read_tqb_hierarchy(NativeSourceReader& reader, std::uint64_t start) {
    std::vector<TqbHierarchyNode> nodes;
    std::unordered_set<std::uint64_t> visited;
    std::vector<Chain> chains{Chain{start, std::nullopt, kTqbIdentity, std::nullopt, false, 0}};
    while (!chains.empty()) {
        Chain& chain = chains.back();
        if (!chain.next) {
            chains.pop_back();
            continue;
        }
        const std::uint64_t offset = *chain.next;
        if (!visited.insert(offset).second) {
            return tl::unexpected(tqb_invalid_data(
                reader.source_path, fmt::format("TQB hierarchy contains a cycle or repeated node at {}", offset)));
        }
        KELVANE_TQB_TRY(record, read_node(reader, offset));
        TqbHierarchyNode& node = record.node;
        node.parent = chain.parent;
        node.world_transform = multiply_tqb_matrices(chain.parent_world, node.local_transform);
        node.lod_ordinal =
            chain.parent_is_level_of_detail ? std::optional<std::uint32_t>{chain.ordinal} : chain.inherited_lod;
        chain.next = record.sibling;
        if (chain.ordinal != UINT32_MAX)
            ++chain.ordinal;
        const std::size_t index = nodes.size();
        const bool is_level_of_detail = std::holds_alternative<TqbNodeKind::LevelOfDetail>(node.kind.value);
        Chain child{record.child, index, node.world_transform, node.lod_ordinal, is_level_of_detail, 0};
        nodes.push_back(std::move(node));
        // `chain` may dangle after this push; it is not used again in this round.
        if (child.next)
            chains.push_back(child);
    }
    return nodes;
}

TqbResult<void> validate_tqb_mesh_references(std::string_view source_path, const std::vector<TqbHierarchyNode>& nodes,
                                             const std::vector<TqbLogicalMesh>& meshes) {
    std::unordered_set<std::uint32_t> mesh_ids;
    for (const TqbLogicalMesh& mesh : meshes)
        mesh_ids.insert(mesh.block_id);
    for (const TqbHierarchyNode& node : nodes) {
        std::optional<std::uint32_t> mesh_block_id;
        if (const auto* link = std::get_if<TqbNodeKind::MeshLink>(&node.kind.value))
            mesh_block_id = link->mesh_block_id;
        else if (const auto* billboard = std::get_if<TqbNodeKind::Billboard>(&node.kind.value))
            mesh_block_id = billboard->mesh_block_id;
        if (!mesh_block_id)
            continue;
        if (!mesh_ids.contains(*mesh_block_id)) {
            return tl::unexpected(tqb_invalid_data(
                source_path, fmt::format("TQB hierarchy node {} references missing logical mesh block {}",
                                         node.block_id, *mesh_block_id)));
        }
    }
    return {};
}

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
