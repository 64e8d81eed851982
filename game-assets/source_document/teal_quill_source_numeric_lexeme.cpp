#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::source_document {

namespace {

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool ascii_equals_ignore_case(std::string_view text, std::string_view lower_word) {
    return std::equal(text.begin(), text.end(), lower_word.begin(), lower_word.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// An optional sign and one or more ASCII digits, the magnitude saturated one past `limit` so that any overflow
// stays out of range.
struct IntegerLexeme {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::optional<IntegerLexeme> read_integer(std::string_view text, bool accepts_minus, std::uint64_t limit) {
    IntegerLexeme lexeme;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        lexeme.negative = text.front() == '-';
        if (lexeme.negative && !accepts_minus)
            return std::nullopt;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (char c : text) {
        if (!is_ascii_digit(c))
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (lexeme.magnitude > (limit - digit) / 10)
            return std::nullopt;
        lexeme.magnitude = lexeme.magnitude * 10 + digit;
    }
    return lexeme;
}

template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
    const auto lexeme = normalize_source_numeric_lexeme(text);
    if (!lexeme)
        return std::nullopt;
    const auto value = read_integer(lexeme->view(), false, std::numeric_limits<T>::max());
    if (!value)
        return std::nullopt;
    return static_cast<T>(value->magnitude);
}

template <class T>
std::optional<T> parse_signed(std::string_view text) {
    const auto lexeme = normalize_source_numeric_lexeme(text);
    if (!lexeme)
        return std::nullopt;
    const auto most_negative_magnitude = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
    const auto value = read_integer(lexeme->view(), true, most_negative_magnitude);
    if (!value)
        return std::nullopt;
    if (value->negative)
        return static_cast<T>(-static_cast<std::int64_t>(value->magnitude));
    if (value->magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(value->magnitude);
}

// Checks the decimal grammar (digits with an optional point, digits on at least one side, then an optional
// exponent with at least one digit) and tells whether a value that does not fit the width is too large rather than
// too small: the decimal exponent of its first significant digit is positive.
std::optional<bool> check_decimal(std::string_view text) {
    std::size_t pos = 0;
    std::int64_t integer_digits = 0;
    std::int64_t leading_zeros = 0;  // zeros before the first significant digit, counted across the point
    bool significant_seen = false;
    bool point_seen = false;
    std::size_t digits = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '.' && !point_seen) {
            point_seen = true;
            continue;
        }
        if (!is_ascii_digit(c))
            break;
        ++digits;
        if (!point_seen)
            ++integer_digits;
        if (!significant_seen) {
            if (c == '0')
                ++leading_zeros;
            else
                significant_seen = true;
        }
    }
    if (digits == 0)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool exponent_negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponent_negative = text[pos] == '-';
            ++pos;
        }
        const std::size_t exponent_start = pos;
        for (; pos < text.size() && is_ascii_digit(text[pos]); ++pos)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[pos] - '0'), 1'000'000'000);
        if (pos == exponent_start)
            return std::nullopt;
        if (exponent_negative)
            exponent = -exponent;
    }
    if (pos != text.size())
        return std::nullopt;
    // Position of the first significant digit relative to the point, plus the exponent.
    return integer_digits - leading_zeros + exponent > 0;
}

template <class T>
std::optional<T> parse_floating(std::string_view text) {
    const auto lexeme = normalize_source_numeric_lexeme(text);
    if (!lexeme)
        return std::nullopt;
    std::string_view number = lexeme->view();
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    T value{};
    if (ascii_equals_ignore_case(number, "infinity")) {
        value = std::numeric_limits<T>::infinity();
    } else if (ascii_equals_ignore_case(number, "nan")) {
        value = std::numeric_limits<T>::quiet_NaN();
    } else {
        const std::optional<bool> too_large = check_decimal(number);
        if (!too_large)
            return std::nullopt;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error == std::errc::result_out_of_range)
            value = *too_large ? std::numeric_limits<T>::infinity() : T{0};
        else if (error != std::errc() || end != number.data() + number.size())
            return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<NormalizedSourceNumericLexeme> normalize_source_numeric_lexeme(std::string_view text) {
    text = kelvane_fpk::text::trim_white_space(text);
    if (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
    std::size_t comma = std::string_view::npos;
    if (commas > 1)
        return std::nullopt;
    if (commas == 1) {
        comma = text.find(',');
        if (text.find('.') != std::string_view::npos || comma == 0 || comma + 1 == text.size() ||
            !is_ascii_digit(text[comma - 1]) || !is_ascii_digit(text[comma + 1]))
            return std::nullopt;
    }

    if (text.front() == '\'')
        return std::nullopt;
    bool has_apostrophe = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\'')
            continue;
        has_apostrophe = true;
        if (i + 1 == text.size() || !is_ascii_digit(text[i - 1]) || !is_ascii_digit(text[i + 1]))
            return std::nullopt;
    }

    if (comma == std::string_view::npos && !has_apostrophe)
        return NormalizedSourceNumericLexeme(text);
    std::string rewritten;
    rewritten.reserve(text.size());
    for (char c : text) {
        if (c == '\'')
            continue;
        rewritten.push_back(c == ',' ? '.' : c);
    }
    return NormalizedSourceNumericLexeme(std::move(rewritten));
}

std::optional<std::uint8_t> parse_source_u8(std::string_view text) {
    return parse_unsigned<std::uint8_t>(text);
}
std::optional<std::uint16_t> parse_source_u16(std::string_view text) {
    return parse_unsigned<std::uint16_t>(text);
}
std::optional<std::uint32_t> parse_source_u32(std::string_view text) {
    return parse_unsigned<std::uint32_t>(text);
}
std::optional<std::uint64_t> parse_source_u64(std::string_view text) {
    return parse_unsigned<std::uint64_t>(text);
}
std::optional<std::int16_t> parse_source_i16(std::string_view text) {
    return parse_signed<std::int16_t>(text);
}
std::optional<std::int32_t> parse_source_i32(std::string_view text) {
    return parse_signed<std::int32_t>(text);
}
std::optional<std::int64_t> parse_source_i64(std::string_view text) {
    return parse_signed<std::int64_t>(text);
}
std::optional<float> parse_source_f32(std::string_view text) {
    return parse_floating<float>(text);
}
std::optional<double> parse_source_f64(std::string_view text) {
    return parse_floating<double>(text);
}

}  // namespace kelvane_game_assets::source_document
