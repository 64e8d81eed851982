// The staff manager definition: zoo-wide tuning of staff job handling, the entity types staff care about and the
// staff token vocabulary. Every attribute and child of the definition's element must be one this lowering knows.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<StaffManagerPolicy, WorldDefinitionLoweringError> lower_staff_manager_policy(
    const SourceDefinition& definition);

// The text as a finite f32; "authored staff manager {attribute} {text quoted} is not a finite number" otherwise.
tl::expected<float, WorldDefinitionLoweringError> parse_staff_manager_number(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view attribute_name, std::string_view text);

// "authored staff manager TimeCategoryDuration {text quoted} is not an integer".
WorldDefinitionLoweringError new_time_category_duration_error(const source_document::OrderedSourceDocument& document,
                                                              const source_document::OrderedSourceElement& element,
                                                              std::string_view text);

}  // namespace kelvane_game_assets::world_definitions::lower
