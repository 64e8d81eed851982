// Bounds-checked little-endian field reads shared by the binary model readers (NIF and tqb). Every read names its
// field by a label so that a failure says which field was missing or overflowed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {

struct NativeSourceReadError {
    enum class Kind : std::uint8_t { InvalidUtf8, InvalidData };
    Kind kind = Kind::InvalidData;
    std::string source_path;
    std::string detail;

    bool operator==(const NativeSourceReadError&) const = default;
};

// The whole file, a cursor the caller owns, and the asset path copied into every failure. After a failure the
// cursor may have moved past the parts that were read; callers stop reading.
struct NativeSourceReader {
    std::span<const std::uint8_t> bytes;
    std::uint64_t cursor = 0;
    std::string_view source_path;
};

using NifVec3 = std::array<float, 3>;
using NifQuad32 = std::array<float, 4>;
using NifMatrix33 = std::array<float, 9>;

template <typename T>
using NativeSourceRead = tl::expected<T, NativeSourceReadError>;

NativeSourceReadError nif_invalid_data_error(std::string_view source_path, std::string detail);
// "{label} cursor overflow"
NativeSourceReadError nif_cursor_overflow_error(std::string_view source_path, std::string_view label);
// "{label} length overflows file cursor"
NativeSourceReadError nif_length_overflow_error(std::string_view source_path, std::string_view label);

NativeSourceRead<std::uint8_t> read_nif_u8(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<std::uint16_t> read_nif_u16(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<std::uint32_t> read_nif_u32(NativeSourceReader& reader, std::string_view label);
// A u32 whose bits are taken as an IEEE-754 single; NaN and infinities pass through.
NativeSourceRead<float> read_nif_f32(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<NifVec3> read_nif_vec3(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<NifQuad32> read_nif_quad32(NativeSourceReader& reader, std::string_view label);
NativeSourceRead<NifMatrix33> read_nif_matrix33(NativeSourceReader& reader, std::string_view label);
// The list grows as vectors are read, so a corrupt count fails at the first missing vector.
NativeSourceRead<std::vector<NifVec3>> read_nif_vec3_list(NativeSourceReader& reader, std::uint16_t count,
                                                          std::string_view label);
// A u32 length, then that many UTF-8 bytes.
NativeSourceRead<std::string> read_nif_string(NativeSourceReader& reader, std::string_view label);

// Bytes left after the cursor (0 when the cursor is at or past the end).
std::uint64_t nif_bytes_remaining(const NativeSourceReader& reader);

// Validates UTF-8; on failure the text is "invalid utf-8 sequence of {} bytes from index {}" or
// "incomplete utf-8 byte sequence from index {}", the index counted from the first byte given.
tl::expected<void, std::string> validate_utf8(std::span<const std::uint8_t> bytes);

}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
