// The program's own decoders of device-independent bitmaps (BMP files and the bitmaps inside icon and cursor
// files) and of TGA files. They refuse truncated data instead of padding it, and check every size against the
// bytes present before allocating.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <tl/expected.hpp>

#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

namespace kelvane_game_assets::texture {

// A BMP file: file header, core or info header (up to version 5), 1, 4, 8, 16, 24 or 32 bits per pixel,
// uncompressed, with bit-field masks or (4 and 8 bits) run-length encoded; rows bottom-up or, with a negative
// height, top-down.
tl::expected<DecodedRgbaImage, SourceImageError> decode_bmp_image(std::span<const std::uint8_t> bytes);

// The bitmap of one icon or cursor image: an info header whose height counts the colour rows and the rows of the
// one-bit AND mask that follows them. Pixels whose mask bit is set are transparent; 32-bit images use their own
// alpha unless it is zero everywhere.
tl::expected<DecodedRgbaImage, SourceImageError> decode_icon_bitmap_image(std::span<const std::uint8_t> bytes);

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size an icon bitmap's header gives (its height halved), when the header can be read.
std::optional<ImageSize> read_icon_bitmap_size(std::span<const std::uint8_t> bytes);

// A TGA file: colour-mapped, true-colour or grey, raw or run-length encoded; 8, 15, 16, 24 or 32 bits per pixel.
// Stored alpha is used only when the image descriptor declares alpha bits.
tl::expected<DecodedRgbaImage, SourceImageError> decode_tga_image(std::span<const std::uint8_t> bytes);

}  // namespace kelvane_game_assets::texture
