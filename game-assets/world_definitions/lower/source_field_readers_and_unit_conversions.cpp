#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> parse_labelled(std::string_view text,
                                                             const OrderedSourceDocument& document,
                                                             const OrderedSourceElement& element,
                                                             std::string_view label, Parse parse) {
    if (const std::optional<T> value = parse(text))
        return *value;
    return tl::unexpected(
        new_source_element_error_from_string(document, element, fmt::format("invalid {}: {}", label, text)));
}

WorldDefinitionLoweringError missing_typed_field(const SourceDefinition& definition,
                                                 std::span<const std::string_view> candidates) {
    return new_source_element_error_from_string(
        definition.document(), definition.element(),
        fmt::format("missing required typed field {}", candidates.empty() ? std::string_view() : candidates.front()));
}

std::string_view first_candidate(std::span<const std::string_view> candidates) {
    return candidates.empty() ? std::string_view() : candidates.front();
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_required_number(const SourceDefinition& definition,
                                                                   std::span<const std::string_view> candidates,
                                                                   Parse parse) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return tl::unexpected(missing_typed_field(definition, candidates));
    return parse_labelled<T>(*text, definition.document(), definition.element(), first_candidate(candidates), parse);
}

template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_number_or(const SourceDefinition& definition,
                                                             std::span<const std::string_view> candidates,
                                                             T default_value, Parse parse) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return default_value;
    return parse_labelled<T>(*text, definition.document(), definition.element(), first_candidate(candidates), parse);
}

// True or false for the boolean words in normal key form, none for any other text.
std::optional<bool> boolean_word(std::string_view text) {
    const std::string key = normalize_source_key(text);
    if (key == "1" || key == "yes" || key == "true")
        return true;
    if (key == "0" || key == "no" || key == "false")
        return false;
    return std::nullopt;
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

tl::expected<std::int32_t, WorldDefinitionLoweringError> dollars_to_stored_cents(double dollars,
                                                                                 const OrderedSourceDocument& document,
                                                                                 const OrderedSourceElement& element) {
    const double cents = dollars * 100.0;
    if (!std::isfinite(cents) || cents > 2147483647.0 || cents < -2147483648.0)
        return tl::unexpected(new_source_element_error(document, element, "money value exceeds stored cents"));
    // std::round rounds halves away from zero; the range check above keeps the result inside i32.
    return static_cast<std::int32_t>(std::round(cents));
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> metres_to_stored_centimetres(
    double metres, const OrderedSourceDocument& document, const OrderedSourceElement& element) {
    const double centimetres = metres * 100.0;
    if (!std::isfinite(centimetres) || centimetres > 2147483647.0 || centimetres < -2147483648.0)
        return tl::unexpected(
            new_source_element_error(document, element, "source distance exceeds stored centimetres"));
    return static_cast<std::int32_t>(std::round(centimetres));
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> percent_to_stored_permille(
    double percent, const OrderedSourceDocument& document, const OrderedSourceElement& element) {
    const double permille = percent * 10.0;
    if (!std::isfinite(permille) || permille < 0.0 || permille > 65535.0)
        return tl::unexpected(new_source_element_error(document, element, "percentage exceeds stored permille"));
    return static_cast<std::uint16_t>(std::round(permille));
}

tl::expected<std::uint64_t, WorldDefinitionLoweringError> seconds_to_stored_duration_nanos(
    double seconds, const OrderedSourceDocument& document, const OrderedSourceElement& element) {
    constexpr double kTwoToThe64 = 18446744073709551616.0;
    const double nanos = seconds * 1e9;
    if (!std::isfinite(nanos) || nanos < 0.0 || nanos > kTwoToThe64)
        return tl::unexpected(new_source_element_error(document, element, "seconds value exceeds stored duration"));
    const double rounded = std::round(nanos);
    if (rounded >= kTwoToThe64)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(rounded);
}

tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> parse_source_float_pair(std::string_view text) {
    constexpr std::string_view kSeparators = " \t\n\r";
    std::array<float, 2> pair{};
    std::size_t count = 0;
    std::size_t pos = 0;
    while (true) {
        pos = text.find_first_not_of(kSeparators, pos);
        if (pos == std::string_view::npos)
            break;
        std::size_t end = text.find_first_of(kSeparators, pos);
        if (end == std::string_view::npos)
            end = text.size();
        const auto value = source_document::parse_source_f32(text.substr(pos, end - pos));
        if (!value || count == pair.size()) {
            count = pair.size() + 1;
            break;
        }
        pair[count++] = *value;
        pos = end;
    }
    if (count != pair.size())
        return tl::unexpected(new_world_definition_document_error(fmt::format("invalid float pair {}", text)));
    return pair;
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_typed_field_u8(std::string_view text,
                                                                              const OrderedSourceDocument& document,
                                                                              const OrderedSourceElement& element,
                                                                              std::string_view label) {
    return parse_labelled<std::uint8_t>(text, document, element, label, kParseU8);
}
tl::expected<std::uint16_t, WorldDefinitionLoweringError> parse_typed_field_u16(std::string_view text,
                                                                                const OrderedSourceDocument& document,
                                                                                const OrderedSourceElement& element,
                                                                                std::string_view label) {
    return parse_labelled<std::uint16_t>(text, document, element, label, kParseU16);
}
tl::expected<std::int16_t, WorldDefinitionLoweringError> parse_typed_field_i16(std::string_view text,
                                                                               const OrderedSourceDocument& document,
                                                                               const OrderedSourceElement& element,
                                                                               std::string_view label) {
    return parse_labelled<std::int16_t>(text, document, element, label, kParseI16);
}
tl::expected<std::uint32_t, WorldDefinitionLoweringError> parse_typed_field_u32(std::string_view text,
                                                                                const OrderedSourceDocument& document,
                                                                                const OrderedSourceElement& element,
                                                                                std::string_view label) {
    return parse_labelled<std::uint32_t>(text, document, element, label, kParseU32);
}
tl::expected<std::int32_t, WorldDefinitionLoweringError> parse_typed_field_i32(std::string_view text,
                                                                               const OrderedSourceDocument& document,
                                                                               const OrderedSourceElement& element,
                                                                               std::string_view label) {
    return parse_labelled<std::int32_t>(text, document, element, label, kParseI32);
}
tl::expected<float, WorldDefinitionLoweringError> parse_typed_field_f32(std::string_view text,
                                                                        const OrderedSourceDocument& document,
                                                                        const OrderedSourceElement& element,
                                                                        std::string_view label) {
    return parse_labelled<float>(text, document, element, label, kParseF32);
}
tl::expected<double, WorldDefinitionLoweringError> parse_typed_field_f64(std::string_view text,
                                                                         const OrderedSourceDocument& document,
                                                                         const OrderedSourceElement& element,
                                                                         std::string_view label) {
    return parse_labelled<double>(text, document, element, label, kParseF64);
}
tl::expected<std::int64_t, WorldDefinitionLoweringError> parse_typed_field_price_cents(
    std::string_view text, const OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::string_view label) {
    return parse_labelled<std::int64_t>(text, document, element, label,
                                        [](std::string_view t) { return source_document::parse_source_i64(t); });
}

tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_typed_field_text(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    if (const auto text = find_inherited_source_property(definition, candidates))
        return *text;
    return tl::unexpected(missing_typed_field(definition, candidates));
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> read_required_typed_field_u8(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint8_t>(definition, candidates, kParseU8);
}
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_typed_field_u16(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint16_t>(definition, candidates, kParseU16);
}
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_required_typed_field_i16(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<std::int16_t>(definition, candidates, kParseI16);
}
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_required_typed_field_u32(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint32_t>(definition, candidates, kParseU32);
}
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_required_typed_field_i32(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<std::int32_t>(definition, candidates, kParseI32);
}
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_required_typed_field_u64(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<std::uint64_t>(definition, candidates, kParseU64);
}
tl::expected<float, WorldDefinitionLoweringError> read_required_typed_field_f32(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<float>(definition, candidates, kParseF32);
}
tl::expected<double, WorldDefinitionLoweringError> read_required_typed_field_f64(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_required_number<double>(definition, candidates, kParseF64);
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_typed_field_u16_or(
    const SourceDefinition& definition, std::span<const std::string_view> candidates, std::uint16_t default_value) {
    return read_number_or<std::uint16_t>(definition, candidates, default_value, kParseU16);
}
tl::expected<float, WorldDefinitionLoweringError> read_typed_field_f32_or(const SourceDefinition& definition,
                                                                          std::span<const std::string_view> candidates,
                                                                          float default_value) {
    return read_number_or<float>(definition, candidates, default_value, kParseF32);
}

kelvane_game_data::stable_id::StableId read_typed_field_stable_id(const SourceDefinition& definition,
                                                                  std::span<const std::string_view> candidates) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text || kelvane_fpk::text::trim_white_space(*text).empty())
        return {};
    return kelvane_game_data::stable_id::stable_id_from_source_key(*text);
}

tl::expected<bool, WorldDefinitionLoweringError> read_typed_field_bool(const SourceDefinition& definition,
                                                                       std::span<const std::string_view> candidates,
                                                                       bool default_value) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return default_value;
    if (const auto value = boolean_word(*text))
        return *value;
    return tl::unexpected(new_source_element_error_from_string(definition.document(), definition.element(),
                                                               fmt::format("invalid boolean {}", *text)));
}

tl::expected<bool, WorldDefinitionLoweringError> read_required_typed_field_bool(const SourceDefinition& definition,
                                                                                std::string_view name) {
    const std::span<const std::string_view> candidates(&name, 1);
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return tl::unexpected(missing_typed_field(definition, candidates));
    if (const auto value = boolean_word(*text))
        return *value;
    return tl::unexpected(new_source_element_error_from_string(
        definition.document(), definition.element(), fmt::format("invalid boolean {}", normalize_source_key(*text))));
}

tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> read_required_typed_field_f32_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second) {
    std::array<float, 2> values{};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view name = i == 0 ? first : second;
        const auto value = read_required_typed_field_f32(definition, std::span<const std::string_view>(&name, 1));
        if (!value)
            return tl::unexpected(value.error());
        values[i] = *value;
    }
    return values;
}

tl::expected<std::int16_t, WorldDefinitionLoweringError> read_typed_field_i16(
    const SourceDefinition& definition, std::span<const std::string_view> candidates) {
    return read_number_or<std::int16_t>(definition, candidates, 0, kParseI16);
}

tl::expected<std::array<std::int16_t, 2>, WorldDefinitionLoweringError> read_typed_field_i16_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second) {
    const auto a = read_typed_field_i16(definition, std::span<const std::string_view>(&first, 1));
    if (!a)
        return tl::unexpected(a.error());
    const auto b = read_typed_field_i16(definition, std::span<const std::string_view>(&second, 1));
    if (!b)
        return tl::unexpected(b.error());
    return std::array<std::int16_t, 2>{*a, *b};
}

tl::expected<std::array<std::uint16_t, 2>, WorldDefinitionLoweringError> read_typed_field_u16_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second,
    std::uint32_t packed_defaults) {
    const auto a = read_typed_field_u16_or(definition, std::span<const std::string_view>(&first, 1),
                                           static_cast<std::uint16_t>(packed_defaults & 0xFFFFU));
    if (!a)
        return tl::unexpected(a.error());
    const auto b = read_typed_field_u16_or(definition, std::span<const std::string_view>(&second, 1),
                                           static_cast<std::uint16_t>(packed_defaults >> 16));
    if (!b)
        return tl::unexpected(b.error());
    return std::array<std::uint16_t, 2>{*a, *b};
}

tl::expected<std::array<std::uint32_t, 2>, WorldDefinitionLoweringError> read_typed_field_u32_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second) {
    std::array<std::uint32_t, 2> values{};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view name = i == 0 ? first : second;
        const auto value =
            read_number_or<std::uint32_t>(definition, std::span<const std::string_view>(&name, 1), 0, kParseU32);
        if (!value)
            return tl::unexpected(value.error());
        values[i] = *value;
    }
    return values;
}

tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> read_camera_offset_fields(
    const SourceDefinition& definition) {
    std::array<float, 3> offset{};
    constexpr std::array<std::string_view, 3> kNames = {"offsetX", "offsetY", "offsetZ"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto value = read_required_typed_field_f32(definition, std::span<const std::string_view>(&kNames[i], 1));
        if (!value)
            return tl::unexpected(value.error());
        offset[i] = *value;
    }
    return offset;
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
    return read_number_or<double>(definition, std::span<const std::string_view>(&kName, 1), 0.0, kParseF64);
}

tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> read_wind_mps_range(
    const SourceDefinition& definition) {
    std::array<float, 2> range{};
    constexpr std::array<std::string_view, 2> kNames = {"minimumWindMps", "maximumWindMps"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto value = read_typed_field_f32_or(definition, std::span<const std::string_view>(&kNames[i], 1), 0.0F);
        if (!value)
            return tl::unexpected(value.error());
        range[i] = *value;
    }
    return range;
}

tl::expected<std::array<std::int32_t, 2>, WorldDefinitionLoweringError> read_guest_cash_range(
    const SourceDefinition& definition) {
    std::array<std::int32_t, 2> range{};
    constexpr std::array<std::string_view, 2> kNames = {"minimumCashCents", "maximumCashCents"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto value =
            read_number_or<std::int32_t>(definition, std::span<const std::string_view>(&kNames[i], 1), 0, kParseI32);
        if (!value)
            return tl::unexpected(value.error());
        range[i] = *value;
    }
    return range;
}

tl::expected<bool, WorldDefinitionLoweringError> read_transaction_flag(std::optional<std::string_view> value,
                                                                       bool default_value,
                                                                       const SourceDefinition& definition,
                                                                       std::string_view transaction_name,
                                                                       std::string_view attribute_name) {
    if (!value)
        return default_value;
    if (const auto flag = boolean_word(*value))
        return *flag;
    return tl::unexpected(new_source_element_error_from_string(
        definition.document(), definition.element(),
        fmt::format("invalid transaction {} {}", transaction_name, attribute_name)));
}

tl::expected<std::int64_t, WorldDefinitionLoweringError> read_price_cents(
    const SourceDefinition& definition, std::span<const std::string_view> dollar_candidates) {
    if (const auto cents_text = find_inherited_source_property(definition, "priceCents")) {
        if (const auto cents = source_document::parse_source_i64(*cents_text))
            return *cents;
        return tl::unexpected(new_source_element_error_from_string(definition.document(), definition.element(),
                                                                   fmt::format("invalid priceCents: {}", *cents_text)));
    }
    const auto dollars_text = find_inherited_source_property(definition, dollar_candidates);
    if (!dollars_text)
        return std::int64_t{0};
    const auto dollars =
        parse_typed_field_f64(*dollars_text, definition.document(), definition.element(), dollar_candidates.front());
    if (!dollars)
        return tl::unexpected(dollars.error());
    const auto cents = dollars_to_stored_cents(*dollars, definition.document(), definition.element());
    if (!cents)
        return tl::unexpected(cents.error());
    return std::int64_t{*cents};
}

}  // namespace kelvane_game_assets::world_definitions::lower
