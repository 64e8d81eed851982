#include "game-assets/world_definitions/lower/child_field_readers.hpp"

#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

struct ChildField {
    std::string_view name;
    std::string_view text;
};

std::optional<ChildField> find_child_field(const source_document::OrderedSourceElement& element,
                                           std::span<const std::string_view> candidates) {
    for (std::string_view candidate : candidates) {
        if (const auto value = find_source_attribute_value(element, candidate))
            return ChildField{candidate, *value};
    }
    return std::nullopt;
}

tl::expected<void, WorldDefinitionLoweringError> invalid_child_field(std::string_view name, std::string_view text) {
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("invalid child field {}: {}", name, text)));
}

// The field's text with the name it was found under: an attribute, else (when allowed) the first text node.
tl::expected<ChildField, WorldDefinitionLoweringError> required_child_field(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    if (const auto field = find_child_field(element, candidates))
        return *field;
    const std::string_view first = candidates.empty() ? std::string_view{} : candidates.front();
    for (const source_document::OrderedSourceNode& node : element.children)
        if (const auto* text = node.as_text())
            return ChildField{first, text->view()};
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("missing required child field {}", first)));
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> parse_required_child_field(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates, Parse parse) {
    const auto field = required_child_field(element, candidates);
    if (!field)
        return tl::unexpected(field.error());
    if (const std::optional<T> value = parse(field->text))
        return *value;
    return tl::unexpected(invalid_child_field(field->name, field->text).error());
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> parse_child_field_or(const source_document::OrderedSourceElement& element,
                                                                   std::span<const std::string_view> candidates,
                                                                   T default_value, Parse parse) {
    const auto field = find_child_field(element, candidates);
    if (!field)
        return default_value;
    if (const std::optional<T> value = parse(field->text))
        return *value;
    return tl::unexpected(invalid_child_field(field->name, field->text).error());
}

bool is_rgb_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::vector<std::string_view> split_on(std::string_view text, bool (*separator)(char)) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separator(text[i])) {
            if (i > start)
                pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An optional "+" and one or more decimal digits fitting u16, nothing else.
std::optional<std::uint16_t> parse_plus_digits_u16(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint16_t default_value) {
    const auto field = find_child_field(element, candidates);
    if (!field)
        return default_value;
    if (const auto value = source_document::parse_source_u16(field->text))
        return *value;
    return tl::unexpected(
        new_world_definition_document_error(fmt::format("invalid child field {}: {}", field->name, field->text)));
}

std::optional<kelvane_game_data::stable_id::StableId> read_child_field_stable_id(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    const auto field = find_child_field(element, candidates);
    if (!field || kelvane_fpk::text::trim_white_space(field->text).empty())
        return std::nullopt;
    return kelvane_game_data::stable_id::stable_id_from_source_key(field->text);
}

const source_document::OrderedSourceElement* find_source_child_element(
    const source_document::OrderedSourceElement& element, std::string_view name) {
    for (const source_document::OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, name))
            return &child;
    return nullptr;
}

tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_child_field_text(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    const auto field = required_child_field(element, candidates);
    if (!field)
        return tl::unexpected(field.error());
    return field->text;
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return parse_required_child_field<std::uint16_t>(element, candidates, source_document::parse_source_u16);
}

tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_required_child_field_u32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return parse_required_child_field<std::uint32_t>(element, candidates, source_document::parse_source_u32);
}

tl::expected<float, WorldDefinitionLoweringError> read_required_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return parse_required_child_field<float>(element, candidates, source_document::parse_source_f32);
}

tl::expected<std::int16_t, WorldDefinitionLoweringError> read_child_field_i16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::int16_t default_value) {
    return parse_child_field_or(element, candidates, default_value, source_document::parse_source_i16);
}

tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_child_field_u32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint32_t default_value) {
    return parse_child_field_or(element, candidates, default_value, source_document::parse_source_u32);
}

tl::expected<float, WorldDefinitionLoweringError> read_child_field_f32(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    float default_value) {
    return parse_child_field_or(element, candidates, default_value, source_document::parse_source_f32);
}

tl::expected<bool, WorldDefinitionLoweringError> read_child_field_bool(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    bool default_value) {
    const auto field = find_child_field(element, candidates);
    if (!field)
        return default_value;
    const std::string word = kelvane_game_data::stable_id::normalize_source_key(field->text);
    if (word == "1" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "false")
        return false;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("invalid child boolean {}", field->text)));
}

tl::expected<float, WorldDefinitionLoweringError> parse_labelled_source_f32(std::string_view text,
                                                                            std::string_view label) {
    if (const auto value = source_document::parse_source_f32(text))
        return *value;
    return tl::unexpected(new_world_definition_document_error_from_string(fmt::format("invalid {}: {}", label, text)));
}

tl::expected<std::array<std::uint16_t, 3>, WorldDefinitionLoweringError> parse_source_rgb_color(std::string_view text) {
    const auto invalid = [&] {
        return tl::unexpected(
            new_world_definition_document_error_from_string(fmt::format("invalid RGB color {}", text)));
    };
    const std::vector<std::string_view> pieces = split_on(text, is_rgb_separator);
    if (pieces.size() != 3)
        return invalid();
    std::array<std::uint16_t, 3> color{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::int64_t channel = 0;
        const auto [end, error] = std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), channel);
        if (error == std::errc::result_out_of_range && end == pieces[i].data() + pieces[i].size())
            channel = std::numeric_limits<std::int64_t>::max();
        else if (error != std::errc{} || end != pieces[i].data() + pieces[i].size() || channel < 0)
            return invalid();
        if (channel > 255)
            return tl::unexpected(
                new_world_definition_document_error_from_string(fmt::format("RGB channel exceeds 255: {}", text)));
        color[i] = static_cast<std::uint16_t>(channel * 257);
    }
    return color;
}

tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> parse_source_f32_triplet(std::string_view text) {
    const std::vector<std::string_view> pieces = split_on(text, is_rgb_separator);
    std::array<float, 3> values{};
    bool valid = pieces.size() == 3;
    for (std::size_t i = 0; valid && i < 3; ++i) {
        const auto value = source_document::parse_source_f32(pieces[i]);
        valid = value.has_value();
        if (valid)
            values[i] = *value;
    }
    if (!valid)
        return tl::unexpected(
            new_world_definition_document_error_from_string(fmt::format("invalid float triplet {}", text)));
    return values;
}

std::optional<std::uint16_t> parse_source_word_number_suffix(std::string_view letters, std::string_view name) {
    if (name.empty() || letters.find(ascii_lower(name.front())) == std::string_view::npos)
        return std::nullopt;
    std::size_t digits = 0;
    while (digits < name.size() && is_ascii_letter(name[digits]))
        ++digits;
    return parse_plus_digits_u16(name.substr(digits));
}

std::optional<std::uint16_t> parse_letter_prefixed_u16(std::string_view name, char letter) {
    if (name.empty() || ascii_lower(name.front()) != ascii_lower(letter))
        return std::nullopt;
    return parse_plus_digits_u16(name.substr(1));
}

std::vector<kelvane_game_data::stable_id::StableId> collect_source_stable_id_list(
    std::optional<std::string_view> text) {
    std::vector<kelvane_game_data::stable_id::StableId> ids;
    if (!text)
        return ids;
    const auto separator = [](char c) {
        return kelvane_fpk::text::is_ascii_white_space(static_cast<unsigned char>(c)) || c == ',' || c == ';';
    };
    for (std::string_view item : split_on(*text, +separator))
        ids.push_back(kelvane_game_data::stable_id::stable_id_from_source_key(item));
    return ids;
}

std::optional<IndexedSourceAttribute> next_indexed_source_attribute(
    std::span<const source_document::SourceAttribute>& rest, std::string_view letters) {
    while (!rest.empty()) {
        const source_document::SourceAttribute& attribute = rest.front();
        rest = rest.subspan(1);
        if (const auto number = parse_source_word_number_suffix(letters, attribute.name))
            return IndexedSourceAttribute{*number, attribute.value.view()};
    }
    return std::nullopt;
}

IndexedSourceAttributes::IndexedSourceAttributes(const source_document::OrderedSourceElement& element,
                                                 std::string_view letter) {
    std::span<const source_document::SourceAttribute> rest = element.attributes;
    while (const auto attribute = next_indexed_source_attribute(rest, letter))
        values_.try_emplace(attribute->number, attribute->value);
}

std::optional<std::string_view> IndexedSourceAttributes::find(std::uint16_t number) const {
    const auto found = values_.find(number);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

}  // namespace kelvane_game_assets::world_definitions::lower
