// A parsed NIF document: header, block type table, the blocks framed back to back in file order, and the roots;
// `parse_nif_header` is the reader's only entry point. The queries resolve references and borrow from the blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_readers.hpp"
#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_records.hpp"
#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_source_error.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

struct NetImmerseBlock {
    std::string type_name;
    NetImmerseBlockKind kind;
    // The word before the block's fields, kept as read.
    std::uint32_t prelude = 0;
    std::uint32_t index = 0;
    // File offset of the prelude, and the bytes up to the end of the block's fields (prelude included).
    std::uint32_t byte_offset = 0;
    std::uint32_t byte_size = 0;
};

// Built once by a successful parse and never changed; may be read from several threads at once.
struct NetImmerseDocument {
    std::string source_path;
    // The header line after its first 32 bytes, trailing carriage returns removed.
    std::string version_text;
    // a.b.c.d from the most significant byte down (10.1.0.0 is 0x0A010000).
    std::uint32_t version = 0;
    std::uint32_t block_count = 0;
    std::vector<std::string> block_type_names;
    std::vector<std::uint16_t> block_type_indices;
    std::vector<std::uint32_t> groups;
    std::uint32_t payload_offset = 0;
    std::uint32_t payload_size = 0;
    std::vector<NetImmerseBlock> blocks;
    std::vector<NifBlockRef> roots;
};

using NetImmerseSourceResult = tl::expected<NetImmerseDocument, NetImmerseSourceError>;

// Parses a whole NIF (or KF) file; the first failure ends the parse and nothing partial is returned.
NetImmerseSourceResult parse_nif_header(std::string source_path, std::span<const std::uint8_t> data);

// Reads one block at the cursor: its prelude, then its kind's record; a reader's failure gets the block's index
// and type name in front of its detail.
tl::expected<NetImmerseBlock, NetImmerseSourceError> read_nif_block(NativeSourceReader& reader, std::uint32_t version,
                                                                    std::string_view type_name, std::uint32_t index,
                                                                    NifEmptyEntryAllowance& allowance);

// The block a reference names: r not negative as a signed 32-bit value, below the block count, and the block at
// position r has index r. Anything else names no block.
const NetImmerseBlock* nif_block_by_ref(const NetImmerseDocument& document, NifBlockRef ref);

// The object part of the kinds whose record begins with one (nodes, lights, geometry objects, texture effects);
// null for every other kind, even where the record holds a name.
const NetImmerseNiObjectNet* nif_block_name(const NetImmerseBlockKind& kind);

// A node's child and effect references (NiNode, NiBillboardNode, NiLODNode); two empty lists for any other kind.
std::pair<std::span<const NifBlockRef>, std::span<const NifBlockRef>> nif_node_children_and_effects(
    const NetImmerseBlockKind& kind);

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
