#include "fpk/text/document_text_decoding.hpp"

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_fpk::text {

namespace {

io::IoError invalid_data(std::string message) {
    return {io::IoErrorKind::InvalidData, std::move(message), {}};
}

tl::expected<std::string, io::IoError> decode_utf16(std::span<const std::byte> units_bytes, bool little_endian) {
    if (units_bytes.size() % 2 != 0)
        return tl::unexpected(invalid_data("odd byte count after UTF-16 byte-order mark"));
    auto unit_at = [&](std::size_t i) {
        const auto a = std::to_integer<std::uint16_t>(units_bytes[2 * i]);
        const auto b = std::to_integer<std::uint16_t>(units_bytes[2 * i + 1]);
        return static_cast<std::uint16_t>(little_endian ? (a | (b << 8)) : ((a << 8) | b));
    };
    const std::size_t count = units_bytes.size() / 2;
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t unit = unit_at(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            append_utf8(out, unit);
            continue;
        }
        if (unit >= 0xDC00 || i + 1 >= count)
            return tl::unexpected(invalid_data("invalid utf-16: lone surrogate found"));
        const std::uint16_t low = unit_at(i + 1);
        if (low < 0xDC00 || low > 0xDFFF)
            return tl::unexpected(invalid_data("invalid utf-16: lone surrogate found"));
        append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        ++i;
    }
    return out;
}

}  // namespace

tl::expected<std::string, io::IoError> decode_source_document_text(std::span<const std::byte> bytes) {
    if (bytes.size() >= 2) {
        const auto first = std::to_integer<unsigned>(bytes[0]);
        const auto second = std::to_integer<unsigned>(bytes[1]);
        if (first == 0xFF && second == 0xFE)
            return decode_utf16(bytes.subspan(2), true);
        if (first == 0xFE && second == 0xFF)
            return decode_utf16(bytes.subspan(2), false);
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const auto error = find_utf8_error(text)) {
        if (error->error_length) {
            return tl::unexpected(invalid_data(fmt::format("invalid utf-8 sequence of {} bytes from index {}",
                                                           *error->error_length, error->valid_up_to)));
        }
        return tl::unexpected(
            invalid_data(fmt::format("incomplete utf-8 byte sequence from index {}", error->valid_up_to)));
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    while (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    return std::string(text);
}

}  // namespace kelvane_fpk::text
