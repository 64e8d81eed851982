// Terrain brushes: the tools that raise, lower, flatten and smooth ground, paint biomes and add or remove water, each
// defined by a brush document. Radii and strength are stored as authored. Pure; any task.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends the brush: its radii, its required strength and operation, and its falloff ("linear" when absent). The
// word errors "unknown brush falloff {word}" and "unknown brush operation {word}" carry the placeholder path.
tl::expected<void, WorldDefinitionLoweringError> lower_brush_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
