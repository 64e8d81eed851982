#include "fpk/text/unicode_text.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace kelvane_fpk::text {

namespace {

constexpr bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::optional<Utf8Error> find_utf8_error(std::string_view bytes) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        // Runs of ASCII, the bulk of classic documents, are passed eight bytes at a time.
        std::uint64_t word = 0;
        if (i + sizeof word <= n) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const unsigned char first = at(i);
        if (first < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        auto invalid = [&](std::size_t length) { return Utf8Error{start, length}; };
        const Utf8Error incomplete{start, std::nullopt};
        if (first >= 0xC2 && first <= 0xDF) {
            if (i + 1 >= n)
                return incomplete;
            if (!is_continuation(at(i + 1)))
                return invalid(1);
            i += 2;
        } else if (first >= 0xE0 && first <= 0xEF) {
            if (i + 1 >= n)
                return incomplete;
            const unsigned char second = at(i + 1);
            const bool second_ok = (first == 0xE0 && second >= 0xA0 && second <= 0xBF) ||
                                   (first >= 0xE1 && first <= 0xEC && is_continuation(second)) ||
                                   (first == 0xED && second >= 0x80 && second <= 0x9F) ||
                                   (first >= 0xEE && is_continuation(second));
            if (!second_ok)
                return invalid(1);
            if (i + 2 >= n)
                return incomplete;
            if (!is_continuation(at(i + 2)))
                return invalid(2);
            i += 3;
        } else if (first >= 0xF0 && first <= 0xF4) {
            if (i + 1 >= n)
                return incomplete;
            const unsigned char second = at(i + 1);
            const bool second_ok = (first == 0xF0 && second >= 0x90 && second <= 0xBF) ||
                                   (first >= 0xF1 && first <= 0xF3 && is_continuation(second)) ||
                                   (first == 0xF4 && second >= 0x80 && second <= 0x8F);
            if (!second_ok)
                return invalid(1);
            if (i + 2 >= n)
                return incomplete;
            if (!is_continuation(at(i + 2)))
                return invalid(2);
            if (i + 3 >= n)
                return incomplete;
            if (!is_continuation(at(i + 3)))
                return invalid(3);
            i += 4;
        } else {
            return invalid(1);
        }
    }
    return std::nullopt;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto error = find_utf8_error(bytes);
        if (!error) {
            out.append(bytes);
            break;
        }
        out.append(bytes.substr(0, error->valid_up_to));
        out.append("\xEF\xBF\xBD");
        const std::size_t skip = error->error_length.value_or(bytes.size() - error->valid_up_to);
        bytes.remove_prefix(error->valid_up_to + skip);
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::size_t non_ascii_white_space_length_at(std::string_view text, std::size_t pos) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(pos);
    // Every non-ASCII White_Space character is two bytes behind C2 or three behind E1 to E3.
    if (lead == 0xC2 && pos + 1 < text.size() && is_continuation(at(pos + 1))) {
        const char32_t cp = ((lead & 0x1Fu) << 6) | (at(pos + 1) & 0x3Fu);
        return is_unicode_white_space(cp) ? 2 : 0;
    }
    if (lead >= 0xE1 && lead <= 0xE3 && pos + 2 < text.size() && is_continuation(at(pos + 1)) &&
        is_continuation(at(pos + 2))) {
        const char32_t cp = ((lead & 0x0Fu) << 12) | ((at(pos + 1) & 0x3Fu) << 6) | (at(pos + 2) & 0x3Fu);
        return is_unicode_white_space(cp) ? 3 : 0;
    }
    return 0;
}

std::size_t white_space_length_before(std::string_view text, std::size_t end) {
    // A multi-byte character ends in a continuation byte, so an ASCII byte before `end` decides alone.
    if (end > 0 && end <= text.size() && static_cast<unsigned char>(text[end - 1]) < 0x80)
        return is_ascii_white_space(static_cast<unsigned char>(text[end - 1])) ? 1 : 0;
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (white_space_length_at(text, end - length) == length)
            return length;
    }
    return 0;
}

std::string_view trim_white_space_start(std::string_view text) {
    std::size_t pos = 0;
    while (std::size_t length = white_space_length_at(text, pos))
        pos += length;
    return text.substr(pos);
}

std::string_view trim_white_space_end(std::string_view text) {
    std::size_t end = text.size();
    while (std::size_t length = white_space_length_before(text, end))
        end -= length;
    return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
    return trim_white_space_end(trim_white_space_start(text));
}

std::size_t find_white_space(std::string_view text, std::size_t from) {
    for (std::size_t pos = from; pos < text.size(); ++pos) {
        if (white_space_length_at(text, pos) != 0)
            return pos;
    }
    return text.size();
}

}  // namespace kelvane_fpk::text
