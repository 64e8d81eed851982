// Text helpers of the verification set-up: UTF-8 decoding, Unicode white space, the lossy text form of
// operating-system strings, and the final component of a path as journeys use it for names and locations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane_verification::verification_setup {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct DecodedCharacter {
    // The character, or the replacement character when the bytes at the position are not valid UTF-8.
    char32_t code_point = kReplacementCharacter;
    // Bytes consumed: the character's length, or the maximal invalid subsequence (at least 1).
    std::size_t length = 1;
    bool valid = false;
};

// Decodes the character that starts at byte `at` (< text.size()).
DecodedCharacter decode_utf8_character(std::string_view text, std::size_t at);

bool is_valid_utf8(std::string_view text);

// The text with every maximal invalid UTF-8 subsequence replaced by the replacement character.
std::string lossy_utf8(std::string_view bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

// Characters with the Unicode White_Space property.
bool is_unicode_white_space(char32_t code_point);

// An operating-system string (a path's native form) as UTF-8 text, replacing what cannot be read as text.
std::string os_string_to_text_lossy(const std::filesystem::path& os_string);

// A path made of UTF-8 text, whatever the platform's native encoding.
std::filesystem::path path_from_text(std::string_view utf8);

// The path's last component, ignoring trailing separators and "." components; none when the path ends in ".."
// or is empty or a bare root.
std::optional<std::filesystem::path> final_path_component(const std::filesystem::path& path);

}  // namespace kelvane_verification::verification_setup
