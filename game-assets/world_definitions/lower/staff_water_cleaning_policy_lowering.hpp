// How dirty tank water may become before staff clean it: the "CleanTank" element of the staff water-cleaning
// manager.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Fills the fragment's water-cleaning slot from the first "CleanTank" element of the definition or of its nearest
// base that has one. "duplicate resolved staff water-cleaning policy" when the slot is filled already and
// "water-cleaning policy is missing CleanTank" blame the definition; a failure leaves the slot as it was.
tl::expected<void, WorldDefinitionLoweringError> lower_staff_water_cleaning_policy(const SourceDefinition& definition,
                                                                                   LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
