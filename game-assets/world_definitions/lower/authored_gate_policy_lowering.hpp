// The gate of a fence type: the "FAGate" components of its typed-binder document and declared types (distances,
// poll interval, animations, the moving binder, who it opens for) and the "b_Open" type scores of its collision
// data, lowered into the `GatePolicy` its fence record carries. Errors name the definition's document and blame its
// element. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The empty policy without "FAGate" elements; otherwise every gate attribute is required.
tl::expected<GatePolicy, WorldDefinitionLoweringError> lower_gate_policy(const SourceDefinition& definition,
                                                                         const ModelSceneTable& model_scene_table);

}  // namespace kelvane_game_assets::world_definitions::lower
