#include "verification/verification_setup/setup_text.hpp"

#include <type_traits>

namespace kelvane_verification::verification_setup {

DecodedCharacter decode_utf8_character(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return DecodedCharacter{lead, 1, true};
    }
    std::size_t continuation = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        code_point = lead & 0x0F;
        if (lead == 0xE0) {
            lower = 0xA0;
        } else if (lead == 0xED) {
            upper = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        code_point = lead & 0x07;
        if (lead == 0xF0) {
            lower = 0x90;
        } else if (lead == 0xF4) {
            upper = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        return DecodedCharacter{};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < continuation; ++k) {
        if (at + length >= text.size()) {
            return DecodedCharacter{kReplacementCharacter, length, false};
        }
        const auto byte = static_cast<unsigned char>(text[at + length]);
        if (byte < lower || byte > upper) {
            return DecodedCharacter{kReplacementCharacter, length, false};
        }
        code_point = (code_point << 6) | (byte & 0x3F);
        ++length;
        lower = 0x80;
        upper = 0xBF;
    }
    return DecodedCharacter{code_point, length, true};
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode_utf8_character(text, at);
        if (!decoded.valid) {
            return false;
        }
        at += decoded.length;
    }
    return true;
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto decoded = decode_utf8_character(bytes, at);
        if (decoded.valid) {
            out.append(bytes.substr(at, decoded.length));
        } else {
            append_utf8(out, kReplacementCharacter);
        }
        at += decoded.length;
    }
    return out;
}

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string os_string_to_text_lossy(const std::filesystem::path& os_string) {
    using Native = std::filesystem::path::value_type;
    if constexpr (std::is_same_v<Native, char>) {
        return lossy_utf8(os_string.native());
    } else {
        // UTF-16: an unpaired surrogate becomes the replacement character.
        const auto& units = os_string.native();
        std::string out;
        out.reserve(units.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(units[i]));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
                const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(units[i + 1]));
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    ++i;
                    continue;
                }
            }
            append_utf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacementCharacter : unit);
        }
        return out;
    }
}

std::filesystem::path path_from_text(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<std::filesystem::path> final_path_component(const std::filesystem::path& path) {
    std::optional<std::filesystem::path> last;
    for (const auto& part : path) {
        if (part.empty() || part == ".") {
            continue;
        }
        last = part;
    }
    if (!last || *last == ".." || last->has_root_name() || last->has_root_directory()) {
        return std::nullopt;
    }
    return last;
}

}  // namespace kelvane_verification::verification_setup
