// Research projects and unlocks: authored research and unlock documents, and classic entity definitions marked
// researchable, which become a research project for themselves and the unlock that releases them when it completes.
// Errors name the definition's document and blame its element. Pure; any task.
#pragma once

#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// One unlock: its requirement ("requirement" or "requirementType", "always" when absent; "unknown unlock
// requirement {word}" otherwise) with its payload, and its "target".
tl::expected<void, WorldDefinitionLoweringError> lower_unlock_definition(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment);

// One research project: prerequisites, unlocks, name, the required price in whole cents ("costCents" or "cost")
// and the required "durationTicks".
tl::expected<void, WorldDefinitionLoweringError> lower_research_definition(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment);

// For an entity whose entity data sets "b_Researchable" to exactly "1" or "true" (any case) and whose catalogue entry
// is already in the fragment: its research project and the unlock releasing it. Nothing otherwise; both records or
// neither.
tl::expected<void, WorldDefinitionLoweringError> lower_researchable_entity(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment);

// The attribute of the first "TQAIEntityDataShared" across the definition's types that carries it, as a classic f64;
// nothing when none does; "invalid {name}: {text}" when it is no number.
tl::expected<std::optional<double>, WorldDefinitionLoweringError> read_entity_data_number(
    const SourceDefinition& definition, std::string_view attribute_name);

}  // namespace kelvane_game_assets::world_definitions::lower
