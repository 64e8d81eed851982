// The geometry blocks of a tqb model: mesh-data blocks (shared vertex and index pools, laid out by a vertex-format
// text) and logical meshes (ranges of a mesh-data block, some with a bone table and per-vertex influences).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game-assets/model_source/teal_quill_tqb_source/tqb_field_reading.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {

// What a vertex-format text announces; decoded once per block.
struct TqbVertexFormat {
    bool normal = false;
    bool diffuse = false;
    // Components (2 or 3) of texture sets 0 .. texture_set_count - 1.
    std::array<std::uint8_t, 4> texture_set_components{};
    std::uint8_t texture_set_count = 0;
    // The digit of the auxiliary marker "T3D{n}".
    std::optional<std::uint8_t> auxiliary_marker;
};

// The normal needs the "TQRVertexPN" prefix and a stride of at least 24.
TqbVertexFormat decode_tqb_vertex_format(std::string_view format, std::uint32_t stride);

TqbResult<void> read_tqb_mesh_data_block(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                                         std::vector<TqbMeshDataBlock>& blocks);
TqbResult<void> read_tqb_logical_mesh_block(NativeSourceReader& reader, const TqbObjectBlockHeader& header,
                                            std::vector<TqbLogicalMesh>& meshes);

// After all blocks: every logical mesh names a mesh-data block (the first with its id), its ranges lie inside it,
// and its indices stay below its own vertex count.
TqbResult<void> validate_tqb_logical_meshes(std::string_view source_path, const std::vector<TqbLogicalMesh>& meshes,
                                            const std::vector<TqbMeshDataBlock>& blocks);

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
