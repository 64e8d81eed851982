// The numeric attributes of definition lowering that have readers of their own, each with one fixed failure
// message: camera and first-person input numbers, column piece heights, fence costs and transaction cost choices.
// Errors name the document's lookup key and blame the element the caller names; messages carry the attribute name
// as the caller asked for it. Pure; any task.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Every trailing "f"/"F" of the value is removed before `parse_source_f32`; any value it returns is accepted,
// infinities and NaN included. Absent or no number: "overhead camera is missing numeric {name}".
tl::expected<float, WorldDefinitionLoweringError> read_required_overhead_camera_f32(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& blamed,
    const source_document::OrderedSourceElement& element, std::string_view name);

// The default when the element or the attribute is missing; otherwise the value with every trailing "f"/"F"
// removed must convert to a finite number, else "camera has invalid numeric {name}".
tl::expected<float, WorldDefinitionLoweringError> read_optional_camera_f32(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& blamed,
    const source_document::OrderedSourceElement* element, std::string_view name, float default_value);

// As the overhead-camera reader, but only finite values count; otherwise "first-person input is missing numeric
// {name}".
tl::expected<float, WorldDefinitionLoweringError> read_required_first_person_f32(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& blamed,
    const source_document::OrderedSourceElement& element, std::string_view name);

// The element's "height": finite and greater than zero, else "column piece height must be positive".
tl::expected<float, WorldDefinitionLoweringError> read_column_piece_height(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& blamed,
    const source_document::OrderedSourceElement& element);

// A dollar amount (`parse_source_f64`, else "invalid authored fence cost") in stored cents
// (`dollars_to_stored_cents`).
tl::expected<std::int32_t, WorldDefinitionLoweringError> parse_fence_cost_cents(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& blamed,
    std::string_view cost);

// The white-space separated finite numbers of the text, in order; a blank text gives none. Any other piece fails
// with "invalid transaction costChoice".
tl::expected<std::vector<float>, WorldDefinitionLoweringError> parse_transaction_cost_choices(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& blamed,
    std::string_view choices);

// True exactly for "true", "TRUE" and "1" after trimming.
bool is_source_true_word(std::string_view text);

}  // namespace kelvane_game_assets::world_definitions::lower
