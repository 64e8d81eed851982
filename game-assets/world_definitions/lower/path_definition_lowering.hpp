// Path definitions: path documents lowered into the `paths` records guests and staff walk on (surface, curb,
// supports, capacity, speed, surface heights), and the width of a path's terrain decal that typed-binder paths share.
// Errors name the definition's document and blame its element. Pure; any task.
#pragma once

#include <cstdint>
#include <span>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one `PathDefinition`, both support columns absent. `derived`, when given, indexes `set_definitions`.
tl::expected<void, WorldDefinitionLoweringError> lower_path_definition(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions,
    LoweredDefinitionFragment& fragment, const DerivedDefinitionIndex* derived = nullptr);

// The typed field "widthCm"; else "dwidth" and "dheight" (times 25, equal and in 1..=65535) of the definition's
// "TQTerrainDecalComponent", or of the most concrete-keyed definition deriving from it that has one; else 150.
// `derived`, when given, indexes `set_definitions` and is searched in their stead.
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_terrain_decal_width_cm(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions,
    const DerivedDefinitionIndex* derived = nullptr);

}  // namespace kelvane_game_assets::world_definitions::lower
