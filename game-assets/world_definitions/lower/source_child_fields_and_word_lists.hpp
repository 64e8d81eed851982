// The smaller readers that the policy and record lowerings share: required and optional child fields of an element
// (an attribute found with candidate names, else for required texts the element's first text), id lists and flag
// lists written as words, staff kinds, and the duration and travel-speed typed fields. Child-field and word errors
// carry the placeholder document path and the span (0, 0); typed-field errors blame the definition. Pure; any task.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// A candidate list of one name; the name must outlive the use of the span.
inline std::span<const std::string_view> single_name(const std::string_view& name) {
    return {&name, 1};
}

// The first present candidate attribute, else the element's first text node; "missing required child field
// {first candidate}" when there is neither.
tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_child_field_text(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

// The required text by the classic number rules; "invalid child field {first candidate}: {text}" when it is no
// number of the width.
tl::expected<std::uint8_t, WorldDefinitionLoweringError> read_required_child_field_u8(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_required_child_field_i16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_required_child_field_i32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<float, WorldDefinitionLoweringError> read_required_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<double, WorldDefinitionLoweringError> read_required_child_field_f64(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

// The attribute (the element's text is not consulted) as a signed 16-bit number, the default when absent.
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_child_field_i16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::int16_t default_value);

// "1", "yes", "true" / "0", "no", "false" in normal key form, the default when absent; "invalid child boolean
// {text}" otherwise.
tl::expected<bool, WorldDefinitionLoweringError> read_child_field_bool(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    bool default_value);

// The stable ids of the items of the text split at white space, "," and ";" (empty items skipped, each in normal
// key form), in order; none for an absent text.
std::vector<kelvane_game_data::stable_id::StableId> collect_source_stable_id_list(std::optional<std::string_view> text);

// Maps one flag word in normal key form to its bits; nothing for a word it does not know.
using SourceFlagWordBits = std::function<std::optional<std::uint64_t>(std::string_view)>;

// The OR of the bits of the words of the text split at white space, ",", ";" and "|" (empty items skipped); 0 for
// an absent text; "unknown flag {word as written}" for a word the table does not know.
tl::expected<std::uint64_t, WorldDefinitionLoweringError> parse_source_flag_list(std::optional<std::string_view> text,
                                                                                 const SourceFlagWordBits& bits);

// "none" 0, "keeper" 1, "maintenance" 2, "educator" 3, "veterinarian" 4, "entertainer" 5, "trainer" 6,
// "presenter" 7, "paleontologist" 8, "recovery" 9 by normal key form; "unknown staff kind {word}" otherwise.
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_kind(std::string_view text);

// The property in seconds as stored nanoseconds; 0 when absent; "invalid {name}: {text}" or the duration
// conversion's error otherwise.
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_typed_field_duration_nanos(
    const SourceDefinition& definition, std::string_view name);

// "MaxTravelDistPerSecond" as a 64-bit float; 0 when absent.
tl::expected<double, WorldDefinitionLoweringError> read_max_travel_dist_per_second(const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
