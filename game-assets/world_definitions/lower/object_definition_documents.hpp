// Object definition documents: objects that state their catalogue facts as explicit fields (kind, tags,
// affordances, prices, text keys, presentation, view class) and may carry the classic components (destruction,
// biomes, placement, physics, binders, containers, detach information, selection broadcasts, tricks). Only reads the
// documents; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one object record, or returns the first error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_object_definition(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
