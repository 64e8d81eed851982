// Facility definition documents: which service a facility sells, for how long and at what fee, how many guests it
// serves at once, which staff it needs and how its stock behaves. Only reads the documents; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one facility record, or returns the first error and appends nothing. Fails without a service word
// ("missing required typed field service"), on an unknown one ("unknown service kind {word}"), on a fee outside the
// i32 cents ("money value exceeds stored cents") and with the readers' errors.
tl::expected<void, WorldDefinitionLoweringError> lower_facility_service_record(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
