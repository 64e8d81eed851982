// Fence types from their typed-binder documents: the fence record (piece scenes, strength, blocking flags, fitting
// points, gate policy), the object record of the fence or gate, and the catalogue row of its placement button. A
// document without a "fence90" model only offers, through its button, the fence the button names. Errors name the
// definition's document and blame its element. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends to `fences`, `objects` and `catalogue`; a definition that is not a concrete typed binder declaring
// "fence" leaves the fragment unchanged. On error the fragment may hold part of the records; the hub drops it.
tl::expected<void, WorldDefinitionLoweringError> lower_fence_definition(const SourceDefinition& definition,
                                                                        const ModelSceneTable& model_scene_table,
                                                                        LoweredDefinitionFragment& fragment);

// Per named binder with "FAFenceSegmentInfo"/"segmentLocs", the declared types' binders first; a "clear" child
// empties the binder's points gathered so far. A coordinate that is no finite number fails with "invalid fence
// fitting point".
tl::expected<std::vector<FenceFittingPoints>, WorldDefinitionLoweringError> lower_fence_fitting_points(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
