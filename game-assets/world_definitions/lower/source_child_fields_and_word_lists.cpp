#include "game-assets/world_definitions/lower/source_child_fields_and_word_lists.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

std::string_view first_candidate(std::span<const std::string_view> candidates) {
    return candidates.empty() ? std::string_view() : candidates.front();
}

std::optional<std::string_view> find_candidate_attribute(const OrderedSourceElement& element,
                                                         std::span<const std::string_view> candidates) {
    for (std::string_view candidate : candidates)
        if (const auto value = find_source_attribute_value(element, candidate))
            return value;
    return std::nullopt;
}

std::optional<std::string_view> first_text_node(const OrderedSourceElement& element) {
    for (const auto& node : element.children)
        if (const auto* text = node.as_text())
            return text->view();
    return std::nullopt;
}

WorldDefinitionLoweringError invalid_child_field(std::span<const std::string_view> candidates, std::string_view text) {
    return new_world_definition_document_error_from_string(
        fmt::format("invalid child field {}: {}", first_candidate(candidates), text));
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_required_child_number(const OrderedSourceElement& element,
                                                                         std::span<const std::string_view> candidates,
                                                                         Parse parse) {
    const auto text = read_required_child_field_text(element, candidates);
    if (!text)
        return tl::unexpected(text.error());
    if (const std::optional<T> value = parse(*text))
        return *value;
    return tl::unexpected(invalid_child_field(candidates, *text));
}

bool is_list_separator(char c, bool bar_separates) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ',' || c == ';' ||
           (bar_separates && c == '|');
}

// Calls `item` with every non-empty piece of the text between separators.
template <class Item>
bool for_each_list_item(std::string_view text, bool bar_separates, Item item) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !is_list_separator(text[end], bar_separates))
            ++end;
        if (end > start && !item(text.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_child_field_text(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    if (const auto value = find_candidate_attribute(element, candidates))
        return *value;
    if (const auto text = first_text_node(element))
        return *text;
    return tl::unexpected(new_world_definition_document_error_from_string(
        fmt::format("missing required child field {}", first_candidate(candidates))));
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> read_required_child_field_u8(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_child_number<std::uint8_t>(element, candidates, source_document::parse_source_u8);
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_child_field_u16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_child_number<std::uint16_t>(element, candidates, source_document::parse_source_u16);
}

tl::expected<std::int16_t, WorldDefinitionLoweringError> read_required_child_field_i16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_child_number<std::int16_t>(element, candidates, source_document::parse_source_i16);
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> read_required_child_field_i32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_child_number<std::int32_t>(element, candidates, source_document::parse_source_i32);
}

tl::expected<float, WorldDefinitionLoweringError> read_required_child_field_f32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_child_number<float>(element, candidates, source_document::parse_source_f32);
}

tl::expected<double, WorldDefinitionLoweringError> read_required_child_field_f64(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_child_number<double>(element, candidates, source_document::parse_source_f64);
}

tl::expected<std::int16_t, WorldDefinitionLoweringError> read_child_field_i16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates, std::int16_t default_value) {
    const auto text = find_candidate_attribute(element, candidates);
    if (!text)
        return default_value;
    if (const auto value = source_document::parse_source_i16(*text))
        return *value;
    return tl::unexpected(invalid_child_field(candidates, *text));
}

tl::expected<bool, WorldDefinitionLoweringError> read_child_field_bool(const OrderedSourceElement& element,
                                                                       std::span<const std::string_view> candidates,
                                                                       bool default_value) {
    const auto text = find_candidate_attribute(element, candidates);
    if (!text)
        return default_value;
    const std::string word = normalize_source_key(*text);
    if (word == "1" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "false")
        return false;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("invalid child boolean {}", *text)));
}

std::vector<kelvane_game_data::stable_id::StableId> collect_source_stable_id_list(
    std::optional<std::string_view> text) {
    std::vector<kelvane_game_data::stable_id::StableId> ids;
    if (text)
        for_each_list_item(*text, false, [&](std::string_view item) {
            ids.push_back(kelvane_game_data::stable_id::stable_id_from_source_key(item));
            return true;
        });
    return ids;
}

tl::expected<std::uint64_t, WorldDefinitionLoweringError> parse_source_flag_list(std::optional<std::string_view> text,
                                                                                 const SourceFlagWordBits& bits) {
    std::uint64_t flags = 0;
    std::string_view unknown;
    if (text && !for_each_list_item(*text, true, [&](std::string_view item) {
            const auto bit = bits(normalize_source_key(item));
            if (!bit) {
                unknown = item;
                return false;
            }
            flags |= *bit;
            return true;
        }))
        return tl::unexpected(new_world_definition_document_error_from_string(fmt::format("unknown flag {}", unknown)));
    return flags;
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_kind(std::string_view text) {
    static constexpr std::array<std::string_view, 10> kStaffKinds = {
        "none",        "keeper",  "maintenance", "educator",       "veterinarian",
        "entertainer", "trainer", "presenter",   "paleontologist", "recovery"};
    const std::string word = normalize_source_key(text);
    for (std::size_t kind = 0; kind < kStaffKinds.size(); ++kind)
        if (word == kStaffKinds[kind])
            return static_cast<std::uint8_t>(kind);
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "staff kind", word)));
}

tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_typed_field_duration_nanos(
    const SourceDefinition& definition, std::string_view name) {
    const auto text = find_inherited_source_property(definition, name);
    if (!text)
        return 0;
    const auto seconds = parse_typed_field_f64(*text, definition.document(), definition.element(), name);
    if (!seconds)
        return tl::unexpected(seconds.error());
    return seconds_to_stored_duration_nanos(*seconds, definition.document(), definition.element());
}

tl::expected<double, WorldDefinitionLoweringError> read_max_travel_dist_per_second(const SourceDefinition& definition) {
    constexpr std::string_view kName = "MaxTravelDistPerSecond";
    const auto text = find_inherited_source_property(definition, kName);
    if (!text)
        return 0.0;
    return parse_typed_field_f64(*text, definition.document(), definition.element(), kName);
}

}  // namespace kelvane_game_assets::world_definitions::lower
