// The scene of a named binder's model: the first "TQNamedBinder" below a definition whose "binderName" matches,
// its model component's model (else actor) file, looked up in the set's model scene table. Never fails.
#pragma once

#include <string_view>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The stable id of the scene path the table gives for the binder's model; all-zero when the binder, its model
// component, its non-blank file or the table entry is missing.
kelvane_game_data::stable_id::StableId resolve_binder_scene_id(const SourceDefinition& definition,
                                                               const ModelSceneTable& model_scene_table,
                                                               std::string_view binder_name);

// The first model component below the binder, tried in the order "TQSimpleLODComponent", "TQSceneGraphComponent",
// "TQRSceneGraphComponent", "TQActorComponent".
const source_document::OrderedSourceElement* find_binder_model_component(
    const source_document::OrderedSourceElement& binder);

}  // namespace kelvane_game_assets::world_definitions::lower
