#include "game-data/localization/catalog_queries_and_formatting.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace kelvane_game_data::localization {

namespace {

constexpr std::array<std::string_view, 12> kMonthKeys = {
    "locale:january", "locale:february", "locale:march",     "locale:april",   "locale:may",      "locale:june",
    "locale:july",    "locale:august",   "locale:september", "locale:october", "locale:november", "locale:december",
};

template <class T>
void append_number(std::string& out, T value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// Shortest round-trip digits in positional notation: "2.5", "3", "0.001", "1000000000000000000000".
void append_float(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-inf" : "inf");
        return;
    }
    // The largest doubles have 309 integer digits; the smallest need 324 fractional ones plus up to 17 digits.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

}  // namespace

std::optional<StableId> localized_month_key(std::uint32_t month) {
    if (month < 1 || month > kMonthKeys.size())
        return std::nullopt;
    return stable_id::stable_id_from_name(kMonthKeys[month - 1]);
}

StableId localized_currency_symbol_key() {
    return stable_id::stable_id_from_name("locale:currency_symbol");
}

void format_money_cents(std::string_view currency_symbol, std::int64_t cents, bool show_cents, std::string& out) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(cents);
    if (cents < 0) {
        out.push_back('-');
        magnitude = 0 - magnitude;  // also right for the most negative amount
    }
    out.append(currency_symbol);

    const std::uint64_t whole = magnitude / 100;
    std::array<char, 24> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), whole);
    const auto count = static_cast<std::size_t>(end - digits.data());
    const std::size_t leading = count % 3 == 0 ? 3 : count % 3;
    out.append(digits.data(), leading);
    for (std::size_t group = leading; group < count; group += 3) {
        out.push_back(',');
        out.append(digits.data() + group, 3);
    }

    if (show_cents) {
        const auto fraction = static_cast<unsigned>(magnitude % 100);
        out.push_back('.');
        out.push_back(static_cast<char>('0' + fraction / 10));
        out.push_back(static_cast<char>('0' + fraction % 10));
    }
}

void write_cents_as_whole_dollars(std::string& out, std::int64_t cents) {
    // Truncating first keeps the sign off amounts under one dollar; |whole * 100| <= |cents| cannot overflow.
    format_money_cents("$", cents / 100 * 100, false, out);
}

LocalizedMessageStatus format_localized_message_pieces(std::span<const LocalizedMessagePiece> pieces,
                                                       std::span<const LocalizedMessageArgument> arguments,
                                                       std::string& out) {
    for (const LocalizedMessagePiece& piece : pieces) {
        if (const auto* literal = std::get_if<LocalizedMessagePiece::Literal>(&piece.value)) {
            out.append(literal->text);
            continue;
        }
        const auto& placeholder = std::get<LocalizedMessagePiece::Argument>(piece.value);
        if (placeholder.index >= arguments.size())
            return {LocalizedMessageStatusKind::MissingArgument, placeholder.index};
        const LocalizedMessageArgument& argument = arguments[placeholder.index];
        if (argument.kind() != placeholder.kind)
            return {LocalizedMessageStatusKind::ArgumentKindMismatch, placeholder.index};
        switch (placeholder.kind) {
            case LocalizedArgumentKind::Text:
                out.append(std::get<std::string_view>(argument.value));
                break;
            case LocalizedArgumentKind::Integer:
                append_number(out, std::get<std::int64_t>(argument.value));
                break;
            case LocalizedArgumentKind::Float:
                append_float(out, std::get<double>(argument.value));
                break;
        }
    }
    return {LocalizedMessageStatusKind::Formatted, 0};
}

}  // namespace kelvane_game_data::localization
