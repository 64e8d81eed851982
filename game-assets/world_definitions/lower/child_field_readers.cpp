#include "game-assets/world_definitions/lower/child_field_readers.hpp"

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using source_document::OrderedSourceElement;

struct ChildField {
    std::string_view name;
    std::string_view text;
};

std::optional<ChildField> find_child_field(const OrderedSourceElement& element,
                                           std::span<const std::string_view> candidates) {
    for (std::string_view candidate : candidates) {
        if (const auto value = find_source_attribute_value(element, candidate))
            return ChildField{candidate, *value};
    }
    return std::nullopt;
}

std::string_view first_candidate(std::span<const std::string_view> candidates) {
    return candidates.empty() ? std::string_view() : candidates.front();
}

WorldDefinitionLoweringError invalid_child_field(std::string_view name, std::string_view text) {
    return new_world_definition_document_error_from_string(fmt::format("invalid child field {}: {}", name, text));
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_required_number(const OrderedSourceElement& element,
                                                                   std::span<const std::string_view> candidates,
                                                                   Parse parse) {
    const auto text = read_required_child_field_text(element, candidates);
    if (!text)
        return tl::unexpected(text.error());
    if (const std::optional<T> value = parse(*text))
        return *value;
    return tl::unexpected(invalid_child_field(first_candidate(candidates), *text));
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_number_or(const OrderedSourceElement& element,
                                                             std::span<const std::string_view> candidates,
                                                             T default_value, Parse parse) {
    const auto field = find_child_field(element, candidates);
    if (!field)
        return default_value;
    if (const std::optional<T> value = parse(field->text))
        return *value;
    return tl::unexpected(invalid_child_field(first_candidate(candidates), field->text));
}

template <class T, std::size_t N, class Read>
tl::expected<std::array<T, N>, WorldDefinitionLoweringError> read_each(std::array<std::string_view, N> names,
                                                                       std::array<T, N> defaults, Read read) {
    std::array<T, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = read(std::span<const std::string_view>(&names[i], 1), defaults[i]);
        if (!value)
            return tl::unexpected(value.error());
        values[i] = *value;
    }
    return values;
}

constexpr auto kParseU8 = [](std::string_view text) { return source_document::parse_source_u8(text); };
constexpr auto kParseU16 = [](std::string_view text) { return source_document::parse_source_u16(text); };
constexpr auto kParseI16 = [](std::string_view text) { return source_document::parse_source_i16(text); };
constexpr auto kParseU32 = [](std::string_view text) { return source_document::parse_source_u32(text); };
constexpr auto kParseI32 = [](std::string_view text) { return source_document::parse_source_i32(text); };
constexpr auto kParseU64 = [](std::string_view text) { return source_document::parse_source_u64(text); };
constexpr auto kParseF32 = [](std::string_view text) { return source_document::parse_source_f32(text); };
constexpr auto kParseF64 = [](std::string_view text) { return source_document::parse_source_f64(text); };

}  // namespace

const OrderedSourceElement* find_source_child_element(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, name))
            return &child;
    return nullptr;
}

tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_child_field_text(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    if (const auto field = find_child_field(element, candidates))
        return field->text;
    for (const source_document::OrderedSourceNode& node : element.children)
        if (const source_document::SourceText* text = node.as_text())
            return text->view();
    return tl::unexpected(new_world_definition_document_error_from_string(
        fmt::format("missing required child field {}", first_candidate(candidates))));
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> read_required_child_field_u8(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint8_t>(element, candidates, kParseU8);
}
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_child_field_u16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint16_t>(element, candidates, kParseU16);
}
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_required_child_field_i16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<std::int16_t>(element, candidates, kParseI16);
}
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_required_child_field_u32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint32_t>(element, candidates, kParseU32);
}
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_required_child_field_i32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<std::int32_t>(element, candidates, kParseI32);
}
tl::expected<float, WorldDefinitionLoweringError> read_required_child_field_f32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<float>(element, candidates, kParseF32);
}
tl::expected<double, WorldDefinitionLoweringError> read_required_child_field_f64(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    return read_required_number<double>(element, candidates, kParseF64);
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_child_field_u16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates, std::uint16_t default_value) {
    return read_number_or<std::uint16_t>(element, candidates, default_value, kParseU16);
}
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_child_field_i16(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates, std::int16_t default_value) {
    return read_number_or<std::int16_t>(element, candidates, default_value, kParseI16);
}
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_child_field_u32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates, std::uint32_t default_value) {
    return read_number_or<std::uint32_t>(element, candidates, default_value, kParseU32);
}
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_child_field_i32(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates, std::int32_t default_value) {
    return read_number_or<std::int32_t>(element, candidates, default_value, kParseI32);
}
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_child_field_u64(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates, std::uint64_t default_value) {
    return read_number_or<std::uint64_t>(element, candidates, default_value, kParseU64);
}
tl::expected<float, WorldDefinitionLoweringError> read_child_field_f32(const OrderedSourceElement& element,
                                                                       std::span<const std::string_view> candidates,
                                                                       float default_value) {
    return read_number_or<float>(element, candidates, default_value, kParseF32);
}

tl::expected<std::array<std::int16_t, 3>, WorldDefinitionLoweringError> read_child_field_i16_triple(
    const OrderedSourceElement& element, std::array<std::string_view, 3> names, std::array<std::int16_t, 3> defaults) {
    return read_each(names, defaults, [&](std::span<const std::string_view> name, std::int16_t fallback) {
        return read_child_field_i16(element, name, fallback);
    });
}
tl::expected<std::array<std::uint16_t, 2>, WorldDefinitionLoweringError> read_child_field_u16_pair(
    const OrderedSourceElement& element, std::array<std::string_view, 2> names, std::array<std::uint16_t, 2> defaults) {
    return read_each(names, defaults, [&](std::span<const std::string_view> name, std::uint16_t fallback) {
        return read_child_field_u16(element, name, fallback);
    });
}
tl::expected<std::array<std::uint32_t, 2>, WorldDefinitionLoweringError> read_child_field_u32_pair(
    const OrderedSourceElement& element, std::array<std::string_view, 2> names, std::array<std::uint32_t, 2> defaults) {
    return read_each(names, defaults, [&](std::span<const std::string_view> name, std::uint32_t fallback) {
        return read_child_field_u32(element, name, fallback);
    });
}

tl::expected<bool, WorldDefinitionLoweringError> read_child_field_bool(const OrderedSourceElement& element,
                                                                       std::span<const std::string_view> candidates,
                                                                       bool default_value) {
    const auto field = find_child_field(element, candidates);
    if (!field)
        return default_value;
    const std::string word = normalize_source_key(field->text);
    if (word == "1" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "false")
        return false;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("invalid child boolean {}", word)));
}

std::optional<kelvane_game_data::stable_id::StableId> read_child_field_stable_id(
    const OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    const auto field = find_child_field(element, candidates);
    if (!field || kelvane_fpk::text::trim_white_space(field->text).empty())
        return std::nullopt;
    return kelvane_game_data::stable_id::stable_id_from_source_key(field->text);
}

}  // namespace kelvane_game_assets::world_definitions::lower
