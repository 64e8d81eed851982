// Support columns of elevated paths and masts of sky tracks: the "FAExpandoComponent" of a support definition with
// its base, repeatable middle ("Expando/Piece1") and requested top ("Top/{name}") pieces, each with its scene, attach
// nodes and height. Errors name the support definition's document and blame its element. Pure; any task.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<ExpandoColumn, WorldDefinitionLoweringError> lower_expando_column(
    const SourceDefinition& support, std::string_view top_piece, const ModelSceneTable& model_scene_table);

// The stable id of the attribute trimmed and ASCII lower-cased (nothing else changed); all-zero when absent or blank.
kelvane_game_data::stable_id::StableId attach_node_id(const source_document::OrderedSourceElement& piece,
                                                      std::string_view attribute_name);

// The scene of the first "TQNamedBinder" across the support's types named by the piece's "binderName" whose model
// the table knows. "column piece has no binderName" or "column binder {name} has no resolved scene" otherwise.
tl::expected<kelvane_game_data::stable_id::StableId, WorldDefinitionLoweringError> resolve_column_piece_scene_id(
    const SourceDefinition& support, const source_document::OrderedSourceElement& piece,
    const ModelSceneTable& model_scene_table);

}  // namespace kelvane_game_assets::world_definitions::lower
