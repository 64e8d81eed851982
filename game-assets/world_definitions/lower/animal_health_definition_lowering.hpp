// Diseases, treatments, tranquilizers and rampage rules, each from the typed fields of one definition. Values are
// stored as written: no threshold or delta is compared with another. Pure; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Each appends one record to its list, or returns the first error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_disease_definition(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_treatment_definition(const SourceDefinition& definition,
                                                                            LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_tranquilizer_definition(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_rampage_rule(const SourceDefinition& definition,
                                                                    LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
