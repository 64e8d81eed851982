// The three classic tour documents: the scoring constants of tours, the tour data's named integer values and the
// tour recorder's rating ranges. Every field is required and taken as written. Pure; any task.
#pragma once

#include <span>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Sets the tour scoring policy, with empty value and range lists.
tl::expected<void, WorldDefinitionLoweringError> lower_tour_data_attr_policy(const SourceDefinition& definition,
                                                                             LoweredDefinitionFragment& fragment);

// One value per child element of the tour data element, keyed by the child's name.
tl::expected<void, WorldDefinitionLoweringError> lower_tour_data_values(
    std::span<const source_document::OrderedSourceNode> children, LoweredDefinitionFragment& fragment);

// One range per "FATourRatingRange" child of the definition's (or its base's) "FATourRatingSets" elements.
tl::expected<void, WorldDefinitionLoweringError> lower_tour_rating_sets(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
