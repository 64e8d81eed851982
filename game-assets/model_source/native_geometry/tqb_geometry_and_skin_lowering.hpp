// Lowers the drawn pieces of a parsed tqb model into validated geometries: authored absent vertices removed, the
// common vertex rules applied, skin weights normalised and the bones turned into skeleton joints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game-assets/model_source/native_geometry/validated_vertex_topology_assembly.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/tqb_model_document_types.hpp"

namespace kelvane_game_assets::model_source::native_geometry {

namespace tqb = teal_quill_tqb_source;

// One mesh-link or billboard node to draw, with the blocks it resolves to (borrowed from the document).
struct TqbRenderPiece {
    std::string node_name;
    const tqb::TqbLogicalMesh* logical_mesh = nullptr;
    const tqb::TqbMeshDataBlock* mesh_data = nullptr;
    std::string material_name;
    std::size_t node_index = 0;
};

// In hierarchy order: the mesh-link and billboard nodes at `lod_ordinal` (or without one) whose logical mesh and
// mesh-data block exist.
std::vector<TqbRenderPiece> select_tqb_render_pieces(const tqb::TqbModelDocument& document, std::uint32_t lod_ordinal);

// One piece; none for a piece without vertices and indices. Errors carry family Tqb and the document path.
tl::expected<std::optional<LoweredNativeGeometry>, NativeGeometryLoweringError> lower_tqb_geometry_object(
    const tqb::TqbModelDocument& document, const TqbRenderPiece& piece);

// The bones of one skin as joints in bone order, with inverse bind matrices, in Y-up axes.
tl::expected<std::vector<NativeSkinJoint>, NativeGeometryLoweringError> lower_tqb_skeleton(
    const tqb::TqbModelDocument& document, const std::string& logical_mesh_name,
    const std::vector<tqb::TqbSkinBone>& bones);

}  // namespace kelvane_game_assets::model_source::native_geometry
