#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"

#include <bit>
#include <limits>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

constexpr std::uint64_t kMaxCursor = std::numeric_limits<std::uint64_t>::max();

NativeSourceReadError truncated(const NativeSourceReader& reader, std::string_view label) {
    return nif_invalid_data_error(reader.source_path, fmt::format("truncated {}", label));
}

// Checks overflow, then the file end, then assembles the little-endian value and advances the cursor.
template <typename T>
NativeSourceRead<T> read_fixed(NativeSourceReader& reader, std::string_view label) {
    constexpr std::uint64_t width = sizeof(T);
    if (reader.cursor > kMaxCursor - width) {
        return tl::unexpected(nif_cursor_overflow_error(reader.source_path, label));
    }
    const std::uint64_t end = reader.cursor + width;
    if (end > reader.bytes.size()) {
        return tl::unexpected(truncated(reader, label));
    }
    T value = 0;
    for (std::uint64_t i = 0; i < width; ++i) {
        value = static_cast<T>(value | (static_cast<T>(reader.bytes[reader.cursor + i]) << (8 * i)));
    }
    reader.cursor = end;
    return value;
}

template <std::size_t N>
NativeSourceRead<std::array<float, N>> read_floats(NativeSourceReader& reader, std::string_view label) {
    std::array<float, N> values{};
    for (float& value : values) {
        auto read = read_nif_f32(reader, label);
        if (!read) {
            return tl::unexpected(std::move(read.error()));
        }
        value = *read;
    }
    return values;
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead.
std::size_t utf8_sequence_width(std::uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Valid range of the second byte after a given lead; later continuation bytes are 0x80..0xBF.
bool second_byte_valid(std::uint8_t lead, std::uint8_t byte) {
    switch (lead) {
        case 0xE0:
            return byte >= 0xA0 && byte <= 0xBF;
        case 0xED:
            return byte >= 0x80 && byte <= 0x9F;
        case 0xF0:
            return byte >= 0x90 && byte <= 0xBF;
        case 0xF4:
            return byte >= 0x80 && byte <= 0x8F;
        default:
            return byte >= 0x80 && byte <= 0xBF;
    }
}

}  // namespace

NativeSourceReadError nif_invalid_data_error(std::string_view source_path, std::string detail) {
    return {NativeSourceReadError::Kind::InvalidData, std::string(source_path), std::move(detail)};
}

NativeSourceReadError nif_cursor_overflow_error(std::string_view source_path, std::string_view label) {
    return nif_invalid_data_error(source_path, fmt::format("{} cursor overflow", label));
}

NativeSourceReadError nif_length_overflow_error(std::string_view source_path, std::string_view label) {
    return nif_invalid_data_error(source_path, fmt::format("{} length overflows file cursor", label));
}

NativeSourceRead<std::uint8_t> read_nif_u8(NativeSourceReader& reader, std::string_view label) {
    if (reader.cursor >= reader.bytes.size()) {
        return tl::unexpected(truncated(reader, label));
    }
    return reader.bytes[reader.cursor++];
}

NativeSourceRead<std::uint16_t> read_nif_u16(NativeSourceReader& reader, std::string_view label) {
    return read_fixed<std::uint16_t>(reader, label);
}

NativeSourceRead<std::uint32_t> read_nif_u32(NativeSourceReader& reader, std::string_view label) {
    return read_fixed<std::uint32_t>(reader, label);
}

NativeSourceRead<float> read_nif_f32(NativeSourceReader& reader, std::string_view label) {
    return read_nif_u32(reader, label).map([](std::uint32_t bits) { return std::bit_cast<float>(bits); });
}

NativeSourceRead<NifVec3> read_nif_vec3(NativeSourceReader& reader, std::string_view label) {
    return read_floats<3>(reader, label);
}

NativeSourceRead<NifQuad32> read_nif_quad32(NativeSourceReader& reader, std::string_view label) {
    return read_floats<4>(reader, label);
}

NativeSourceRead<NifMatrix33> read_nif_matrix33(NativeSourceReader& reader, std::string_view label) {
    return read_floats<9>(reader, label);
}

NativeSourceRead<std::vector<NifVec3>> read_nif_vec3_list(NativeSourceReader& reader, std::uint16_t count,
                                                          std::string_view label) {
    std::vector<NifVec3> vectors;
    for (std::uint16_t i = 0; i < count; ++i) {
        auto vector = read_nif_vec3(reader, label);
        if (!vector) {
            return tl::unexpected(std::move(vector.error()));
        }
        vectors.push_back(*vector);
    }
    return vectors;
}

NativeSourceRead<std::string> read_nif_string(NativeSourceReader& reader, std::string_view label) {
    auto length = read_nif_u32(reader, label);
    if (!length) {
        return tl::unexpected(std::move(length.error()));
    }
    if (reader.cursor > kMaxCursor - *length) {
        return tl::unexpected(nif_length_overflow_error(reader.source_path, label));
    }
    const std::uint64_t end = reader.cursor + *length;
    if (end > reader.bytes.size()) {
        return tl::unexpected(truncated(reader, label));
    }
    const auto text = reader.bytes.subspan(reader.cursor, *length);
    reader.cursor = end;
    if (auto valid = validate_utf8(text); !valid) {
        return tl::unexpected(NativeSourceReadError{NativeSourceReadError::Kind::InvalidUtf8,
                                                    std::string(reader.source_path),
                                                    fmt::format("{}: {}", label, valid.error())});
    }
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::uint64_t nif_bytes_remaining(const NativeSourceReader& reader) {
    return reader.cursor >= reader.bytes.size() ? 0 : reader.bytes.size() - reader.cursor;
}

tl::expected<void, std::string> validate_utf8(std::span<const std::uint8_t> bytes) {
    std::size_t index = 0;
    while (index < bytes.size()) {
        const std::uint8_t lead = bytes[index];
        const std::size_t width = utf8_sequence_width(lead);
        if (width == 0) {
            return tl::unexpected(fmt::format("invalid utf-8 sequence of 1 bytes from index {}", index));
        }
        // Count the continuation bytes that are valid; a sequence cut by the end of the text is incomplete.
        std::size_t valid = 1;
        while (valid < width && index + valid < bytes.size()) {
            const std::uint8_t byte = bytes[index + valid];
            const bool ok = valid == 1 ? second_byte_valid(lead, byte) : (byte >= 0x80 && byte <= 0xBF);
            if (!ok) {
                return tl::unexpected(fmt::format("invalid utf-8 sequence of {} bytes from index {}", valid, index));
            }
            ++valid;
        }
        if (valid < width) {
            return tl::unexpected(fmt::format("incomplete utf-8 byte sequence from index {}", index));
        }
        index += width;
    }
    return {};
}

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
