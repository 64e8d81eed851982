#include "game-assets/text_numbers/standard_number_syntax.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kelvane_game_assets::text_numbers {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one '.', at least one digit, then an optional exponent with at least one digit.
bool is_decimal_body(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponent_start = i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
        if (i == exponent_start)
            return false;
    }
    return i == text.size();
}

bool equals_ignore_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

// Whether a non-zero decimal body (see `is_decimal_body`) is at least 1 in magnitude.
bool decimal_order_is_non_negative(std::string_view text) {
    std::size_t i = 0;
    std::int64_t order = 0;
    bool found = false;
    std::int64_t integer_digits = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i, ++integer_digits;
    for (std::size_t k = 0; k < i && !found; ++k) {
        if (text[k] != '0') {
            order = integer_digits - static_cast<std::int64_t>(k) - 1;
            found = true;
        }
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (std::int64_t position = 1; i < text.size() && is_digit(text[i]); ++i, ++position) {
            if (!found && text[i] != '0') {
                order = -position;
                found = true;
            }
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::int64_t exponent = 0;
        for (; i < text.size(); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
        order += negative ? -exponent : exponent;
    }
    return order >= 0;
}

template <class Int>
std::optional<Int> parse_integer(std::string_view text, bool allow_minus) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || (allow_minus && text.front() == '-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<Int>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(value);
}

template <class Float>
std::optional<Float> parse_standard_float(std::string_view text, ShortInfinityWord short_infinity) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const Float sign = negative ? Float{-1} : Float{1};
    if ((short_infinity == ShortInfinityWord::Accepted && equals_ignore_case(text, "inf")) ||
        equals_ignore_case(text, "infinity"))
        return sign * std::numeric_limits<Float>::infinity();
    if (equals_ignore_case(text, "nan"))
        return std::copysign(std::numeric_limits<Float>::quiet_NaN(), sign);
    if (!is_decimal_body(text))
        return std::nullopt;

    Float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Out of range either way: the magnitude tells overflow (infinity) from underflow (zero).
        return sign * (decimal_order_is_non_negative(text) ? std::numeric_limits<Float>::infinity() : Float{0});
    }
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return sign * value;
}

}  // namespace

std::optional<float> parse_standard_f32(std::string_view text, ShortInfinityWord short_infinity) {
    return parse_standard_float<float>(text, short_infinity);
}

std::optional<double> parse_standard_f64(std::string_view text, ShortInfinityWord short_infinity) {
    return parse_standard_float<double>(text, short_infinity);
}

std::optional<std::int16_t> parse_standard_i16(std::string_view text) {
    return parse_integer<std::int16_t>(text, true);
}

std::optional<std::uint8_t> parse_standard_u8(std::string_view text) {
    return parse_integer<std::uint8_t>(text, false);
}

}  // namespace kelvane_game_assets::text_numbers
