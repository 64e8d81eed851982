// Child fields of definition elements: an attribute found with a list of candidate names (loose name matching,
// the first present candidate first), read as a number or a key. Errors carry the placeholder document path and
// the span (0, 0); callers that know the document attach it themselves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The first direct child element whose name loosely matches; nullptr when there is none.
const source_document::OrderedSourceElement* find_source_child_element(
    const source_document::OrderedSourceElement& element, std::string_view name);

// The field as an unsigned 16-bit number (`parse_source_u16`), the default when no candidate is present, or
// "invalid child field {name}: {text}".
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint16_t default_value);

// The stable id of the field's canonical key form; none when no candidate is present or the text is blank.
std::optional<kelvane_game_data::stable_id::StableId> read_child_field_stable_id(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

// The field's text, else the element's first text node; "missing required child field {first candidate}" when
// there is neither.
tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_child_field_text(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
// That text as a number; "invalid child field {name}: {text}" when it is no number of the width.
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_required_child_field_u32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);
tl::expected<float, WorldDefinitionLoweringError> read_required_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

// The field (attributes only) as a number, the default when no candidate is present.
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_child_field_i16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::int16_t default_value);
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_child_field_u32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint32_t default_value);
tl::expected<float, WorldDefinitionLoweringError> read_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    float default_value);
// "1", "yes", "true" / "0", "no", "false" in normal key form; the default when absent; "invalid child boolean
// {text}" otherwise.
tl::expected<bool, WorldDefinitionLoweringError> read_child_field_bool(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    bool default_value);

// ---- text parsers (errors carry the placeholder path and the span (0, 0)) ----

// The classic number rules; "invalid {label}: {text}" otherwise.
tl::expected<float, WorldDefinitionLoweringError> parse_labelled_source_f32(std::string_view text,
                                                                            std::string_view label);
// Exactly three white-space separated integers 0..255, each times 257: "invalid RGB color {text}" for a wrong
// count or a piece that is no integer, "RGB channel exceeds 255: {text}" for a larger one.
tl::expected<std::array<std::uint16_t, 3>, WorldDefinitionLoweringError> parse_source_rgb_color(std::string_view text);
// Exactly three white-space separated numbers; "invalid float triplet {text}" otherwise.
tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> parse_source_f32_triplet(std::string_view text);

// A name that, ASCII lower-cased, starts with one of the letters, continues with letters only, then an optional "+"
// and decimal digits fitting u16 ("m0", "model3"): that number. Nothing otherwise.
std::optional<std::uint16_t> parse_source_word_number_suffix(std::string_view letters, std::string_view name);
// A name made of the letter (either case), an optional "+" and decimal digits fitting u16 ("l0", "L+3").
std::optional<std::uint16_t> parse_letter_prefixed_u16(std::string_view name, char letter);

// The stable ids of the items of the text split at white space, "," and ";", empty items skipped; none for no text.
std::vector<kelvane_game_data::stable_id::StableId> collect_source_stable_id_list(std::optional<std::string_view> text);

// An attribute whose name `parse_source_word_number_suffix` accepts: its number and its value.
struct IndexedSourceAttribute {
    std::uint16_t number = 0;
    std::string_view value;
};
// The next indexed attribute of `rest` (in document order), which is left after it; other attributes are passed
// over. Nothing at the end.
std::optional<IndexedSourceAttribute> next_indexed_source_attribute(
    std::span<const source_document::SourceAttribute>& rest, std::string_view letters);
// The attributes of an element indexed by one letter, looked up by number: the first attribute of a number wins.
// Built once, so matching the series of sibling elements stays linear however many keys a document writes.
class IndexedSourceAttributes {
public:
    IndexedSourceAttributes(const source_document::OrderedSourceElement& element, std::string_view letter);
    std::optional<std::string_view> find(std::uint16_t number) const;

private:
    std::unordered_map<std::uint16_t, std::string_view> values_;
};

}  // namespace kelvane_game_assets::world_definitions::lower
