// The node hierarchy at the end of a tqb file: fixed-layout node records linked by first-child and next-sibling
// offsets, flattened in pre-order with world transforms and level-of-detail ordinals.
#pragma once

#include <string_view>
#include <vector>

#include "game-assets/model_source/teal_quill_tqb_source/tqb_field_reading.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {

// Walks from the node at `start`; cycles and nodes reached twice are refused. Keeps its own stack, so a long chain
// of first children cannot exhaust the call stack.
TqbResult<std::vector<TqbHierarchyNode>> read_tqb_hierarchy(NativeSourceReader& reader, std::uint64_t start);

// Every mesh-link and billboard node names an existing logical mesh.
TqbResult<void> validate_tqb_mesh_references(std::string_view source_path, const std::vector<TqbHierarchyNode>& nodes,
                                             const std::vector<TqbLogicalMesh>& meshes);

// Column-order 4x4 product a x b.
TqbMatrix4 multiply_tqb_matrices(const TqbMatrix4& a, const TqbMatrix4& b);

inline constexpr TqbMatrix4 kTqbIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
