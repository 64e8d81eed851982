// Field reads of the tqb reader: the shared bounded primitives lifted into the tqb error, fixed-width texts and
// 4x4 matrices, and the check-and-return helper its readers use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/tqb_model_document_types.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {

template <typename T>
using TqbResult = tl::expected<T, NativeModelSourceError>;

using netimmerse_nif_source::NativeSourceReader;

NativeModelSourceError tqb_invalid_data(std::string_view source_path, std::string detail);

TqbResult<std::uint8_t> read_tqb_u8(NativeSourceReader& reader, std::string_view label);
TqbResult<std::uint16_t> read_tqb_u16(NativeSourceReader& reader, std::string_view label);
TqbResult<std::uint32_t> read_tqb_u32(NativeSourceReader& reader, std::string_view label);
TqbResult<float> read_tqb_f32(NativeSourceReader& reader, std::string_view label);
TqbResult<TqbVec3> read_tqb_vec3(NativeSourceReader& reader, std::string_view label);
TqbResult<TqbMatrix4> read_tqb_matrix4(NativeSourceReader& reader, std::string_view label);

// A NUL-padded UTF-8 field of `width` bytes at `offset`: the bytes before the first NUL (all of them without one).
// Leaves the reader's cursor alone.
TqbResult<std::string> read_tqb_fixed_text(const NativeSourceReader& reader, std::uint64_t offset, std::uint64_t width,
                                           std::string_view label);

// ASCII case-insensitive equality of the whole text.
bool tqb_name_equals(std::string_view name, std::string_view expected);

}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source

// Evaluates a TqbResult expression; returns its error from the enclosing function, else binds its value.
#define KELVANE_TQB_TRY(name, expression)                        \
    auto name##_result = (expression);                           \
    if (!name##_result)                                          \
        return tl::unexpected(std::move(name##_result.error())); \
    auto name = std::move(*name##_result)

// Evaluates a TqbResult<void> expression; returns its error from the enclosing function.
#define KELVANE_TQB_CHECK(expression)                               \
    do {                                                            \
        if (auto check_result = (expression); !check_result)        \
            return tl::unexpected(std::move(check_result.error())); \
    } while (false)
