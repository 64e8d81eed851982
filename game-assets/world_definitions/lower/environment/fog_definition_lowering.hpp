// Fog documents: the fog programme of each graphics quality ("low", "medium", "high"), added as fog keys to the
// environment entry of the document's light-rig key.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<void, WorldDefinitionLoweringError> lower_fog_definition(const SourceDefinition& definition,
                                                                      LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
