// The zoo's standing: rating definitions (weighted rating inputs combined into one bounded, smoothed rating), awards
// (conditions on rating inputs, a cash reward and what they unlock) and fame thresholds (the half-star level reached
// with a rating and a guest count). Values are stored as authored; nothing is compared with anything else. Typed-field
// errors name the document; child-field and word errors carry the placeholder path. Pure; any task.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<void, WorldDefinitionLoweringError> lower_rating_definition(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_award_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_fame_threshold(const SourceDefinition& definition,
                                                                      LoweredDefinitionFragment& fragment);

// "atleast"/"greaterthanorequal", "atmost"/"lessthanorequal" or "equal" in normal key form; "unknown comparison
// {word}" with the placeholder path otherwise.
tl::expected<RatingComparison, WorldDefinitionLoweringError> parse_rating_comparison(std::string_view text);

}  // namespace kelvane_game_assets::world_definitions::lower
