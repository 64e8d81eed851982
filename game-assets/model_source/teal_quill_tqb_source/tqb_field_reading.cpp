#include "game-assets/model_source/teal_quill_tqb_source/tqb_field_reading.hpp"

#include <fmt/format.h>

#include "game-assets/diagnostics/debug_text.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {
namespace {

namespace nif = netimmerse_nif_source;
using diagnostics::quoted_debug_text;

NativeModelSourceError lift(nif::NativeSourceReadError error) {
    const auto kind = error.kind == nif::NativeSourceReadError::Kind::InvalidUtf8
                          ? NativeModelSourceError::Kind::InvalidUtf8
                          : NativeModelSourceError::Kind::InvalidData;
    return {kind, std::move(error.source_path), std::move(error.detail)};
}

template <typename T>
TqbResult<T> lifted(nif::NativeSourceRead<T> read) {
    if (!read)
        return tl::unexpected(lift(std::move(read.error())));
    return std::move(*read);
}

}  // namespace

NativeModelSourceError tqb_invalid_data(std::string_view source_path, std::string detail) {
    return {NativeModelSourceError::Kind::InvalidData, std::string(source_path), std::move(detail)};
}

TqbResult<std::uint8_t> read_tqb_u8(NativeSourceReader& reader, std::string_view label) {
    return lifted(nif::read_nif_u8(reader, label));
}

TqbResult<std::uint16_t> read_tqb_u16(NativeSourceReader& reader, std::string_view label) {
    return lifted(nif::read_nif_u16(reader, label));
}

TqbResult<std::uint32_t> read_tqb_u32(NativeSourceReader& reader, std::string_view label) {
    return lifted(nif::read_nif_u32(reader, label));
}

TqbResult<float> read_tqb_f32(NativeSourceReader& reader, std::string_view label) {
    return lifted(nif::read_nif_f32(reader, label));
}

TqbResult<TqbVec3> read_tqb_vec3(NativeSourceReader& reader, std::string_view label) {
    return lifted(nif::read_nif_vec3(reader, label));
}

TqbResult<TqbMatrix4> read_tqb_matrix4(NativeSourceReader& reader, std::string_view label) {
    TqbMatrix4 matrix{};
    for (float& value : matrix) {
        KELVANE_TQB_TRY(read, read_tqb_f32(reader, label));
        value = read;
    }
    return matrix;
}

TqbResult<std::string> read_tqb_fixed_text(const NativeSourceReader& reader, std::uint64_t offset, std::uint64_t width,
                                           std::string_view label) {
    if (offset > UINT64_MAX - width)
        return tl::unexpected(lift(nif::nif_cursor_overflow_error(reader.source_path, label)));
    if (offset + width > reader.bytes.size())
        return tl::unexpected(tqb_invalid_data(reader.source_path, fmt::format("truncated {}", label)));
    auto field = reader.bytes.subspan(offset, width);
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == 0) {
            field = field.first(i);
            break;
        }
    }
    if (auto valid = nif::validate_utf8(field); !valid) {
        return tl::unexpected(NativeModelSourceError{NativeModelSourceError::Kind::InvalidUtf8,
                                                     std::string(reader.source_path),
                                                     fmt::format("{}: {}", label, valid.error())});
    }
    return std::string(reinterpret_cast<const char*>(field.data()), field.size());
}

bool tqb_name_equals(std::string_view name, std::string_view expected) {
    if (name.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char a = name[i];
        char b = expected[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

std::string NativeModelSourceError::display() const {
    switch (kind) {
        case Kind::UnsupportedFormat:
            return fmt::format("{}: unsupported TQB format", source_path);
        case Kind::InvalidUtf8:
            return fmt::format("{}: invalid UTF-8: {}", source_path, detail);
        case Kind::InvalidData:
            break;
    }
    return fmt::format("{}: invalid TQB data: {}", source_path, detail);
}

std::string NativeModelSourceError::debug() const {
    switch (kind) {
        case Kind::UnsupportedFormat:
            return fmt::format("UnsupportedFormat {{ source_path: {} }}", quoted_debug_text(source_path));
        case Kind::InvalidUtf8:
            return fmt::format("InvalidUtf8 {{ source_path: {}, detail: {} }}", quoted_debug_text(source_path),
                               quoted_debug_text(detail));
        case Kind::InvalidData:
            break;
    }
    return fmt::format("InvalidData {{ source_path: {}, detail: {} }}", quoted_debug_text(source_path),
                       quoted_debug_text(detail));
}

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
