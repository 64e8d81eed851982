// Paths that are typed binders: a concrete binder declaring "path" (not "curb") with an "FAPath" or
// "FAPathElevated" component becomes a path record, its own object record and, when it is placed as a path, a
// catalogue row in the paths tab. Errors name the definition's document and blame its element. Pure; any task.
#pragma once

#include <span>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Any other definition leaves the fragment unchanged. On error the fragment may hold part of the records; the hub
// drops it.
tl::expected<void, WorldDefinitionLoweringError> lower_typed_binder_path(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions,
    const ModelSceneTable& model_scene_table, LoweredDefinitionFragment& fragment,
    const DerivedDefinitionIndex* derived = nullptr);

}  // namespace kelvane_game_assets::world_definitions::lower
