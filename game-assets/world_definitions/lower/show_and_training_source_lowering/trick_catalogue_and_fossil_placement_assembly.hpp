// Carries the behaviour auxiliary result into a world definition under assembly: each compiled trick is checked
// and merged into the tricks table with its display order and outcome tokens, and the puzzle manager becomes the
// fossil placement policy.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Changes `tricks`, `trick_outcome_tokens` and `fossil_placement` of the definition. On an error the tricks before
// the failing one are already merged; the caller drops the definition.
tl::expected<void, WorldDefinitionLoweringError> assemble_tricks_and_fossil_placement(
    const BehaviorAuxiliaryDefinitions& auxiliary, WorldDefinitionAsset& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
