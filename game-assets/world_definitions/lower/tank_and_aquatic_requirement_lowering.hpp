// Tank types (wall, materials, depth limits, capacity, filtration) and the tank needs of aquatic species, from
// typed fields. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one tank definition; no relation between the depths is enforced.
tl::expected<void, WorldDefinitionLoweringError> lower_tank_definition(const SourceDefinition& definition,
                                                                       LoweredDefinitionFragment& fragment);

// Appends one aquatic requirement keyed by its species; minimum and maximum of a pair are taken as written.
tl::expected<void, WorldDefinitionLoweringError> lower_aquatic_requirement(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
