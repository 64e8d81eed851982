// Child fields of definition elements: an attribute found with a list of candidate names (loose name matching,
// the first present candidate first), read as text, a number, a flag or a key. Errors carry the placeholder document
// path and the span (0, 0); callers that know the document attach it themselves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The first direct child element whose name loosely matches.
const source_document::OrderedSourceElement* find_source_child_element(
    const source_document::OrderedSourceElement& element, std::string_view name);

// The attribute, else the element's first text node; "missing required child field {first candidate}".
tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_child_field_text(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

// The required text as a number; "invalid child field {name}: {text}" when it is none of the width.
tl::expected<std::uint8_t, WorldDefinitionLoweringError> read_required_child_field_u8(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_required_child_field_i16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_required_child_field_u32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_required_child_field_i32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<float, WorldDefinitionLoweringError> read_required_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<double, WorldDefinitionLoweringError> read_required_child_field_f64(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

// The attribute (never the element's text) as a number, the default when no candidate is present, or
// "invalid child field {first candidate}: {text}".
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint16_t default_value);
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_child_field_i16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::int16_t default_value = 0);
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_child_field_u32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint32_t default_value = 0);
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_child_field_i32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::int32_t default_value = 0);
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_child_field_u64(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint64_t default_value = 0);
tl::expected<float, WorldDefinitionLoweringError> read_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    float default_value = 0.0F);

// Fields of one name each, read in order, each with its own default; the first failure is the result.
tl::expected<std::array<std::int16_t, 3>, WorldDefinitionLoweringError> read_child_field_i16_triple(
    const source_document::OrderedSourceElement& element, std::array<std::string_view, 3> names,
    std::array<std::int16_t, 3> defaults);
tl::expected<std::array<std::uint16_t, 2>, WorldDefinitionLoweringError> read_child_field_u16_pair(
    const source_document::OrderedSourceElement& element, std::array<std::string_view, 2> names,
    std::array<std::uint16_t, 2> defaults);
tl::expected<std::array<std::uint32_t, 2>, WorldDefinitionLoweringError> read_child_field_u32_pair(
    const source_document::OrderedSourceElement& element, std::array<std::string_view, 2> names,
    std::array<std::uint32_t, 2> defaults);
// Red, green, blue and alpha bytes of one name each; 0, 0, 0 and 255 when absent.
tl::expected<std::array<std::uint8_t, 4>, WorldDefinitionLoweringError> read_child_field_rgba8(
    const source_document::OrderedSourceElement& element, std::array<std::string_view, 4> names);

// "1", "yes", "true" / "0", "no", "false" in normal key form; the default when absent; "invalid child boolean {text}".
tl::expected<bool, WorldDefinitionLoweringError> read_child_field_bool(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    bool default_value);

// The stable id of the field's canonical key form; none when no candidate is present or the text is blank.
std::optional<kelvane_game_data::stable_id::StableId> read_child_field_stable_id(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

}  // namespace kelvane_game_assets::world_definitions::lower
