// UTF-8 validation and the Unicode White_Space test that the archive paths, the document decoding and the
// document repair share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane_fpk::text {

// Where strict UTF-8 validation stopped: the valid text ends at `valid_up_to`; `error_length` is the length of
// the invalid sequence there, or empty when the bytes end inside a sequence.
struct Utf8Error {
    std::size_t valid_up_to = 0;
    std::optional<std::size_t> error_length;
};

// Validates strictly (no overlong forms, no surrogates, nothing above U+10FFFF); nothing when the bytes are UTF-8.
std::optional<Utf8Error> find_utf8_error(std::string_view bytes);

// The bytes as UTF-8 text, each invalid sequence replaced by one U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);

// Whether the code point has the Unicode White_Space property.
bool is_unicode_white_space(char32_t code_point);

// The White_Space test for one ASCII byte: tab, line feed, vertical tab, form feed, carriage return, space.
constexpr bool is_ascii_white_space(unsigned char c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

// Length of the non-ASCII White_Space character starting at `pos` (lead byte 0x80 or above), or 0.
std::size_t non_ascii_white_space_length_at(std::string_view text, std::size_t pos);

// Length in bytes of the White_Space character that starts at `pos`, or 0 when none does. Inline for the ASCII
// bytes that make up nearly all of the markup scanned.
inline std::size_t white_space_length_at(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
        return is_ascii_white_space(lead) ? 1 : 0;
    return non_ascii_white_space_length_at(text, pos);
}

// Length in bytes of the White_Space character that ends just before `end`, or 0 when none does.
std::size_t white_space_length_before(std::string_view text, std::size_t end);

std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// The first position at or after `from` where a White_Space character starts, or the text's length.
std::size_t find_white_space(std::string_view text, std::size_t from);

}  // namespace kelvane_fpk::text
