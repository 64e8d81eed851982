// Show stage, trick and show rule documents, one record each: what a stage supports and seats, what a trick costs
// and is worth, and how long a show lasts and pays.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Each appends one record to `show_stages`, `tricks` or `show_rules`, or returns the first failing read's error.
tl::expected<void, WorldDefinitionLoweringError> lower_show_stage(const SourceDefinition& definition,
                                                                  LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_trick_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_show_rule(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
