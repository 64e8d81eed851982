// Staff request controllers of an object: the controllers inside its binders and those of its declared types, a
// derived binder hiding a base binder of the same name and a "suppressed" controller cutting off inherited ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one record per controller, in collection order; errors blame the lowered definition.
tl::expected<void, WorldDefinitionLoweringError> lower_staff_request_controllers(
    const SourceDefinition& definition, std::vector<StaffRequestControllerDefinition>& controllers);

// ---- field parsers; errors name the document and blame the element given ----

// Whether the first child element loosely named "suppressed" holds a controller; later ones are not looked at.
bool has_suppressed_staff_request_controllers(std::span<const source_document::OrderedSourceNode> root_children);

// The comparison code 0 to 4, the default when absent; "authored staff request testType {text} is not an integer"
// or "... {value} is outside the supported comparison set 0..=4".
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_request_test_type(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::optional<std::string_view> text, std::uint8_t default_code);

// "1", "yes", "true" / "0", "no", "false" in normal key form; "authored staff request {name} {text} is not a
// boolean" otherwise.
tl::expected<bool, WorldDefinitionLoweringError> parse_staff_request_flag(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view attribute_name, std::string_view text);

// Typed by the watched attribute's key: a flag for the prefix "b_", a finite number for "f_" or a key without an
// underscore, an error for any other prefix; without a key the default number, whatever is authored.
tl::expected<StaffRequestThreshold, WorldDefinitionLoweringError> parse_staff_request_threshold(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view threshold_name, std::optional<std::string_view> attribute_key,
    std::optional<std::string_view> text, float default_number);

// The next child element at or after `position` loosely named "FAStaffRequestData", `position` moved past it;
// nullptr when the children are exhausted.
const source_document::OrderedSourceElement* next_staff_request_data_child(
    std::span<const source_document::OrderedSourceNode> children, std::size_t& position);

}  // namespace kelvane_game_assets::world_definitions::lower
