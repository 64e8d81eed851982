// How placed objects wear out, fill with waste and drop litter, and what services undo (one maintenance record per
// maintenance document), and the weights with which condition, waste and litter make up cleanliness.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends the document's maintenance record, or returns the first reader error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_maintenance_definition(const SourceDefinition& definition,
                                                                              LoweredDefinitionFragment& fragment);

// The four required weights, read in order; the first missing or invalid one fails.
tl::expected<CleanlinessPolicy, WorldDefinitionLoweringError> lower_cleanliness_policy(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
