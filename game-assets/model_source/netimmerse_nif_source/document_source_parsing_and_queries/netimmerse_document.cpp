#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_document.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

using Tag = NetImmerseBlockKindTag;

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kHeaderLineSkipped = 32;

tl::unexpected<NetImmerseSourceError> invalid_data(std::string_view source_path, std::string detail) {
    return tl::unexpected(NetImmerseSourceError::invalid_data(std::string(source_path), std::move(detail)));
}

tl::unexpected<NetImmerseSourceError> lifted(NativeSourceReadError error) {
    return tl::unexpected(NetImmerseSourceError::from_read_error(std::move(error)));
}

tl::expected<std::string, NetImmerseSourceError> read_nif_block_type_name(NativeSourceReader& reader) {
    const auto length = read_nif_u32(reader, "block type name length");
    if (!length) {
        return lifted(length.error());
    }
    if (reader.cursor > std::numeric_limits<std::uint64_t>::max() - *length) {
        return invalid_data(reader.source_path, "block type name length overflows file cursor");
    }
    if (reader.cursor + *length > reader.bytes.size()) {
        return invalid_data(reader.source_path, "truncated block type name");
    }
    const auto bytes = reader.bytes.subspan(static_cast<std::size_t>(reader.cursor), *length);
    if (auto valid = validate_utf8(bytes); !valid) {
        return tl::unexpected(NetImmerseSourceError::invalid_utf8(std::string(reader.source_path), valid.error()));
    }
    reader.cursor += *length;
    return std::string(bytes.begin(), bytes.end());
}

// `count` u32 values under one label; the list grows as they are read.
tl::expected<std::vector<std::uint32_t>, NetImmerseSourceError> collect_u32s(NativeSourceReader& reader,
                                                                             std::uint32_t count,
                                                                             std::string_view label) {
    auto values = read_nif_u32_list(reader, count, label);
    if (!values) {
        return lifted(values.error());
    }
    return std::move(*values);
}

}  // namespace

tl::expected<NetImmerseBlock, NetImmerseSourceError> read_nif_block(NativeSourceReader& reader, std::uint32_t version,
                                                                    std::string_view type_name, std::uint32_t index,
                                                                    NifEmptyEntryAllowance& allowance) {
    if (reader.cursor > kU32Max) {
        return invalid_data(reader.source_path, "block byte offset does not fit u32");
    }
    const auto byte_offset = static_cast<std::uint32_t>(reader.cursor);
    const auto prelude = read_nif_u32(reader, "block prelude");
    if (!prelude) {
        return lifted(prelude.error());
    }
    auto kind = read_nif_block_kind(reader, version, type_name, allowance);
    if (!kind) {
        NetImmerseSourceError error = std::move(kind.error());
        if (error.kind != NetImmerseSourceError::Kind::UnsupportedBlockType) {
            error.detail = fmt::format("block {} {}: {}", index, type_name, error.detail);
        }
        return tl::unexpected(std::move(error));
    }
    if (reader.cursor > kU32Max) {
        return invalid_data(reader.source_path, "block byte end does not fit u32");
    }
    return NetImmerseBlock{std::string(type_name),
                           std::move(*kind),
                           *prelude,
                           index,
                           byte_offset,
                           static_cast<std::uint32_t>(reader.cursor - byte_offset)};
}

NetImmerseSourceResult parse_nif_header(std::string source_path, std::span<const std::uint8_t> data) {
    const auto newline = std::find(data.begin(), data.end(), std::uint8_t{0x0A});
    if (newline == data.end()) {
        return invalid_data(source_path, "missing NetImmerse header newline");
    }
    const auto newline_offset = static_cast<std::size_t>(newline - data.begin());
    if (newline_offset < kHeaderLineSkipped) {
        return invalid_data(source_path, "truncated NetImmerse header");
    }
    const auto version_bytes = data.subspan(kHeaderLineSkipped, newline_offset - kHeaderLineSkipped);
    if (auto valid = validate_utf8(version_bytes); !valid) {
        return tl::unexpected(NetImmerseSourceError::invalid_utf8(source_path, valid.error()));
    }
    NetImmerseDocument document;
    document.version_text.assign(version_bytes.begin(), version_bytes.end());
    while (!document.version_text.empty() && document.version_text.back() == '\r') {
        document.version_text.pop_back();
    }

    NativeSourceReader reader{data, newline_offset + 1, source_path};
    const auto version = read_nif_u32(reader, "encoded NIF version");
    if (!version) {
        return lifted(version.error());
    }
    const auto block_count = read_nif_u32(reader, "block count");
    if (!block_count) {
        return lifted(block_count.error());
    }
    const auto type_count = read_nif_u16(reader, "block type count");
    if (!type_count) {
        return lifted(type_count.error());
    }
    document.version = *version;
    document.block_count = *block_count;
    for (std::uint16_t i = 0; i < *type_count; ++i) {
        auto name = read_nif_block_type_name(reader);
        if (!name) {
            return tl::unexpected(std::move(name.error()));
        }
        document.block_type_names.push_back(std::move(*name));
    }
    for (std::uint32_t i = 0; i < *block_count; ++i) {
        const auto type_index = read_nif_u16(reader, "block type index");
        if (!type_index) {
            return lifted(type_index.error());
        }
        if (*type_index >= *type_count) {
            return invalid_data(source_path,
                                fmt::format("block type index {} is outside block type table", *type_index));
        }
        document.block_type_indices.push_back(*type_index);
    }
    const auto group_count = read_nif_u32(reader, "group count");
    if (!group_count) {
        return lifted(group_count.error());
    }
    auto groups = collect_u32s(reader, *group_count, "group record");
    if (!groups) {
        return tl::unexpected(std::move(groups.error()));
    }
    document.groups = std::move(*groups);

    if (reader.cursor > kU32Max) {
        return invalid_data(source_path, "block payload offset does not fit u32");
    }
    document.payload_offset = static_cast<std::uint32_t>(reader.cursor);
    auto allowance = NifEmptyEntryAllowance::for_file(data.size());
    std::uint32_t index = 0;
    for (const std::uint16_t type_index : document.block_type_indices) {
        auto block = read_nif_block(reader, document.version, document.block_type_names[type_index], index, allowance);
        if (!block) {
            return tl::unexpected(std::move(block.error()));
        }
        document.blocks.push_back(std::move(*block));
        ++index;
    }
    const std::uint64_t payload_size =
        reader.cursor > document.payload_offset ? reader.cursor - document.payload_offset : 0;
    if (payload_size > kU32Max) {
        return invalid_data(source_path, "block payload size does not fit u32");
    }
    document.payload_size = static_cast<std::uint32_t>(payload_size);

    const auto root_count = read_nif_u32(reader, "root count");
    if (!root_count) {
        return lifted(root_count.error());
    }
    auto roots = collect_u32s(reader, *root_count, "root ref");
    if (!roots) {
        return tl::unexpected(std::move(roots.error()));
    }
    document.roots = std::move(*roots);
    document.source_path = std::move(source_path);
    return document;
}

const NetImmerseBlock* nif_block_by_ref(const NetImmerseDocument& document, NifBlockRef ref) {
    if (static_cast<std::int32_t>(ref) < 0 || ref >= document.blocks.size()) {
        return nullptr;
    }
    const NetImmerseBlock& block = document.blocks[ref];
    return block.index == ref ? &block : nullptr;
}

const NetImmerseNiObjectNet* nif_block_name(const NetImmerseBlockKind& kind) {
    switch (kind.tag()) {
        case Tag::NiNode:
            return &kind.get_if<Tag::NiNode>()->av_object.object;
        case Tag::NiBillboardNode:
            return &kind.get_if<Tag::NiBillboardNode>()->node.av_object.object;
        case Tag::NiLODNode:
            return &kind.get_if<Tag::NiLODNode>()->switch_node.node.av_object.object;
        case Tag::NiAmbientLight:
            return &kind.get_if<Tag::NiAmbientLight>()->light.av_object.object;
        case Tag::NiDirectionalLight:
            return &kind.get_if<Tag::NiDirectionalLight>()->light.av_object.object;
        case Tag::NiPointLight:
            return &kind.get_if<Tag::NiPointLight>()->light.av_object.object;
        case Tag::NiTriStrips:
            return &kind.get_if<Tag::NiTriStrips>()->geometry.av_object.object;
        case Tag::NiTriShape:
            return &kind.get_if<Tag::NiTriShape>()->geometry.av_object.object;
        case Tag::NiParticleMeshes:
            return &kind.get_if<Tag::NiParticleMeshes>()->geometry.av_object.object;
        case Tag::NiParticles:
            return &kind.get_if<Tag::NiParticles>()->geometry.av_object.object;
        case Tag::NiTextureEffect:
            return &kind.get_if<Tag::NiTextureEffect>()->av_object.object;
        default:
            return nullptr;
    }
}

std::pair<std::span<const NifBlockRef>, std::span<const NifBlockRef>> nif_node_children_and_effects(
    const NetImmerseBlockKind& kind) {
    const NetImmerseNiNode* node = nullptr;
    if (const auto* plain = kind.get_if<Tag::NiNode>()) {
        node = plain;
    } else if (const auto* billboard = kind.get_if<Tag::NiBillboardNode>()) {
        node = &billboard->node;
    } else if (const auto* lod = kind.get_if<Tag::NiLODNode>()) {
        node = &lod->switch_node.node;
    }
    if (node == nullptr) {
        return {};
    }
    return {node->child_refs, node->effect_refs};
}

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
