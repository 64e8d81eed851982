// Conversions of classic values into the stored units of world-definition records (dollars into whole cents,
// metres into centimetres, seconds into nanoseconds), the "x y" float pairs of definition attributes, and the typed
// fields of a definition: inheritance-aware properties read as numbers, flags or ids. Errors name the definition's
// document and blame its element. Pure; any task.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Dollars times 100, rounded half away from zero. A product that is not finite or lies outside the i32 range
// (checked before rounding) fails with "money value exceeds stored cents", naming the document and the element.
tl::expected<std::int32_t, WorldDefinitionLoweringError> dollars_to_stored_cents(
    double dollars, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// Metres times 100, rounded half away from zero; "source distance exceeds stored centimetres" when the product is
// not finite or outside the i32 range before rounding.
tl::expected<std::int32_t, WorldDefinitionLoweringError> metres_to_stored_centimetres(
    double metres, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// Percent times 10, rounded half away from zero; "percentage exceeds stored permille" when the product is not
// finite or outside 0 to 65535 before rounding.
tl::expected<std::uint16_t, WorldDefinitionLoweringError> percent_to_stored_permille(
    double percent, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// Seconds times 1e9, rounded half away from zero, 2^64 saturating; "seconds value exceeds stored duration" when
// the product is not finite, negative (negative zero passes) or above 2^64.
tl::expected<std::uint64_t, WorldDefinitionLoweringError> seconds_to_stored_duration_nanos(
    double seconds, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// Exactly two numbers (`parse_source_f32`) separated by blanks, tabs, line feeds or carriage returns; otherwise
// "invalid float pair {text}" with the placeholder path and the span (0, 0). No range check.
tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> parse_source_float_pair(std::string_view text);

// ---- typed fields ----

// The text by the classic number rules; "invalid {label}: {text}" when it is no number of the width. Floats that
// parse are returned even when not finite.
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_typed_field_u8(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
tl::expected<std::uint16_t, WorldDefinitionLoweringError> parse_typed_field_u16(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
tl::expected<std::int16_t, WorldDefinitionLoweringError> parse_typed_field_i16(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
tl::expected<std::uint32_t, WorldDefinitionLoweringError> parse_typed_field_u32(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
tl::expected<std::int32_t, WorldDefinitionLoweringError> parse_typed_field_i32(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
tl::expected<float, WorldDefinitionLoweringError> parse_typed_field_f32(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
tl::expected<double, WorldDefinitionLoweringError> parse_typed_field_f64(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);
// A price written in whole cents, as a signed 64-bit integer.
tl::expected<std::int64_t, WorldDefinitionLoweringError> parse_typed_field_price_cents(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element, std::string_view label);

// The property (first present candidate) or "missing required typed field {first candidate}"; numbers as above,
// labelled with the first candidate.
tl::expected<std::string_view, WorldDefinitionLoweringError> read_required_typed_field_text(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::uint8_t, WorldDefinitionLoweringError> read_required_typed_field_u8(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_required_typed_field_u16(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_required_typed_field_i16(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::uint32_t, WorldDefinitionLoweringError> read_required_typed_field_u32(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_required_typed_field_i32(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_required_typed_field_u64(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<float, WorldDefinitionLoweringError> read_required_typed_field_f32(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<double, WorldDefinitionLoweringError> read_required_typed_field_f64(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);

// The property as a number, or the default when absent.
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_typed_field_u16_or(
    const SourceDefinition& definition, std::span<const std::string_view> candidates, std::uint16_t default_value);
tl::expected<float, WorldDefinitionLoweringError> read_typed_field_f32_or(const SourceDefinition& definition,
                                                                          std::span<const std::string_view> candidates,
                                                                          float default_value);

// "priceCents" as whole cents (the classic integer lexeme, i64) when present; else the first dollar candidate
// present, as dollars converted with `dollars_to_stored_cents`; else 0. Errors: "invalid {name}: {text}" naming
// "priceCents" or the first dollar candidate, and the conversion's error.
tl::expected<std::int64_t, WorldDefinitionLoweringError> read_price_cents(
    const SourceDefinition& definition, std::span<const std::string_view> dollar_candidates);

// The all-zero id when absent or blank, else the stable id of the normal key form. Never fails.
kelvane_game_data::stable_id::StableId read_typed_field_stable_id(const SourceDefinition& definition,
                                                                  std::span<const std::string_view> candidates);

// "1", "yes", "true" / "0", "no", "false" in normal key form; the default when absent; "invalid boolean {text}"
// (as written) otherwise.
tl::expected<bool, WorldDefinitionLoweringError> read_typed_field_bool(const SourceDefinition& definition,
                                                                       std::span<const std::string_view> candidates,
                                                                       bool default_value);
// As above, but absent is "missing required typed field {name}" and the message shows the normal key form.
tl::expected<bool, WorldDefinitionLoweringError> read_required_typed_field_bool(const SourceDefinition& definition,
                                                                                std::string_view name);

// Two required f32 fields of one name each, in order; the first missing or invalid one fails.
tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> read_required_typed_field_f32_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second);
// The property as i16, 0 when absent.
tl::expected<std::int16_t, WorldDefinitionLoweringError> read_typed_field_i16(
    const SourceDefinition& definition, std::span<const std::string_view> candidates);
tl::expected<std::array<std::int16_t, 2>, WorldDefinitionLoweringError> read_typed_field_i16_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second);
// Each field of its own name, or its default: the first name's in the low 16 bits of `packed_defaults`.
tl::expected<std::array<std::uint16_t, 2>, WorldDefinitionLoweringError> read_typed_field_u16_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second, std::uint32_t packed_defaults);
// Each field of its own name, 0 when absent.
tl::expected<std::array<std::uint32_t, 2>, WorldDefinitionLoweringError> read_typed_field_u32_pair(
    const SourceDefinition& definition, std::string_view first, std::string_view second);
// The required "offsetX", "offsetY", "offsetZ".
tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> read_camera_offset_fields(
    const SourceDefinition& definition);
// Seconds as stored nanoseconds; 0 when absent.
tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_typed_field_duration_nanos(
    const SourceDefinition& definition, std::string_view name);
// "MaxTravelDistPerSecond"; 0 when absent.
tl::expected<double, WorldDefinitionLoweringError> read_max_travel_dist_per_second(const SourceDefinition& definition);
// "minimumWindMps" and "maximumWindMps", each 0 when absent.
tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> read_wind_mps_range(
    const SourceDefinition& definition);
// "minimumCashCents" and "maximumCashCents", each 0 when absent.
tl::expected<std::array<std::int32_t, 2>, WorldDefinitionLoweringError> read_guest_cash_range(
    const SourceDefinition& definition);
// The default without a value; the boolean words in normal key form; "invalid transaction {transaction}
// {attribute}" otherwise.
tl::expected<bool, WorldDefinitionLoweringError> read_transaction_flag(std::optional<std::string_view> value,
                                                                       bool default_value,
                                                                       const SourceDefinition& definition,
                                                                       std::string_view transaction_name,
                                                                       std::string_view attribute_name);

}  // namespace kelvane_game_assets::world_definitions::lower
