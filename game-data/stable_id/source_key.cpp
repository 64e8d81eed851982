#include "game-data/stable_id/source_key.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kelvane_game_data::stable_id {

namespace {

// The UTF-8 forms of the Unicode White_Space characters beyond ASCII.
constexpr std::array<std::string_view, 19> kWideWhiteSpace = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool is_ascii_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white-space character at the start of `text`, 0 when there is none.
std::size_t leading_white_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    if (static_cast<unsigned char>(text.front()) < 0x80)
        return is_ascii_white_space(text.front()) ? 1 : 0;
    for (std::string_view space : kWideWhiteSpace)
        if (text.starts_with(space))
            return space.size();
    return 0;
}

// Length of the white-space character at the end of `text`, 0 when there is none.
std::size_t trailing_white_space_length(std::string_view text) {
    if (text.empty())
        return 0;
    if (static_cast<unsigned char>(text.back()) < 0x80)
        return is_ascii_white_space(text.back()) ? 1 : 0;
    for (std::string_view space : kWideWhiteSpace)
        if (text.ends_with(space))
            return space.size();
    return 0;
}

std::string_view trim_white_space(std::string_view text) {
    while (const std::size_t length = leading_white_space_length(text))
        text.remove_prefix(length);
    while (const std::size_t length = trailing_white_space_length(text))
        text.remove_suffix(length);
    return text;
}

// Writes the normal form of the key into `out`, which has room for the key's length; returns the length written.
std::size_t normalize_into(std::string_view key, char* out) {
    std::size_t length = 0;
    bool leading = true;
    for (char c : trim_white_space(key)) {
        if (c == '\\')
            c = '/';
        if (leading && c == '/')
            continue;
        leading = false;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        out[length++] = c;
    }
    return length;
}

}  // namespace

std::string normalize_source_key(std::string_view key) {
    std::string normalized(key.size(), '\0');
    normalized.resize(normalize_into(key, normalized.data()));
    return normalized;
}

StableId stable_id_from_source_key(std::string_view key) {
    // Keys are hashed on hot paths; the usual short key is normalised on the stack.
    std::array<char, 256> buffer;
    if (key.size() <= buffer.size())
        return stable_id_from_name(std::string_view(buffer.data(), normalize_into(key, buffer.data())));
    return stable_id_from_name(normalize_source_key(key));
}

}  // namespace kelvane_game_data::stable_id
