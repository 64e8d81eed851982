#include "game-assets/texture/bitmap_image_decoding.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game-assets/tests/texture/imagemagick_image_fixtures.hpp"
#include "game-assets/tests/texture/source_image_fixtures.hpp"

namespace {

using namespace kelvane_game_assets::texture;
using namespace source_image_fixtures;

std::span<const std::uint8_t> span_of(const Bytes& bytes) {
    return {bytes.data(), bytes.size()};
}

constexpr std::uint8_t R[] = {255, 0, 0, 255}, G[] = {0, 255, 0, 255}, B[] = {0, 0, 255, 255}, N[] = {9, 9, 9, 255};

Bytes pixels(std::initializer_list<const std::uint8_t*> colours) {
    Bytes out;
    for (const std::uint8_t* colour : colours)
        out.insert(out.end(), colour, colour + 4);
    return out;
}

// Palette entries (blue, green, red, reserved): 0 red, 1 green, 2 blue, 3 dark grey.
const Bytes kPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 9, 9, 9, 0};

Bytes palette16() {
    Bytes out = kPalette;
    out.resize(16 * 4, 0);
    return out;
}

// --- BMP run-length compression ------------------------------------------------------------------------------

// The byte-built cases were checked against ImageMagick's reading of the same files.
TEST(BmpRunLengths, DecodeAsImageMagickReadsThem) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t width, height;
        Bytes pixels;  // rows top to bottom
    };
    const Case cases[] = {
        {"written by ImageMagick", kImageMagickRle8Bmp, 7, 5, kImageMagickRle8BmpRgba},
        // Bottom row: two green, end of line; delta one right and one up, one blue; end of bitmap. Skipped
        // pixels are palette entry 0.
        {"rle8 runs, end of line, delta, early end",
         bmp_file(4, 3, 8, 1, kPalette, {2, 1, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1}, 4), 4, 3,
         pixels({R, B, R, R, R, R, R, R, G, G, R, R})},
        {"rle8 absolute run padded to a word", bmp_file(4, 2, 8, 1, kPalette, {0, 3, 1, 2, 3, 0, 1, 0, 0, 0, 0, 1}, 4),
         4, 2, pixels({R, R, R, R, G, B, N, R})},
        {"rle4 runs alternate two indices; odd absolute run",
         bmp_file(5, 2, 4, 2, palette16(), {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 0, 1}), 5, 2,
         pixels({N, G, B, R, R, G, B, G, B, G})},
        // Runs into the row's padding, as ImageMagick writes them, are cut at the right edge.
        {"rle8 runs and absolute runs into the padding",
         bmp_file(3, 2, 8, 1, kPalette, {4, 1, 0, 0, 1, 0, 0, 3, 2, 3, 3, 0, 0, 1}, 4), 3, 2,
         pixels({R, B, N, G, G, G})},
        // Runs of 255 on a row two pixels wide: only the pixels inside it are drawn, the rest are skipped whole.
        {"rle8 runs far past the right edge",
         bmp_file(2, 2, 8, 1, kPalette, {255, 1, 255, 2, 1, 3, 0, 0, 1, 2, 0, 1}, 4), 2, 2, pixels({B, R, G, G})},
        {"rle4 run cut at the right edge keeps its alternation", bmp_file(3, 1, 4, 2, palette16(), {255, 0x12, 0, 1}),
         3, 1, pixels({G, B, G})},
        {"data ending after the last row needs no end of bitmap", bmp_file(2, 1, 8, 1, kPalette, {2, 3, 0, 0}, 4), 2, 1,
         pixels({N, N})},
    };
    for (const Case& c : cases) {
        const auto image = decode_bmp_image(span_of(c.file));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        EXPECT_EQ(image->pixels, c.pixels) << c.name;
    }
}

TEST(BmpRunLengths, MalformedDataIsAnError) {
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    const auto rle8 = [](const Bytes& data) { return bmp_file(4, 2, 8, 1, kPalette, data, 4); };
    const char* truncated = "BMP run-length data is truncated";
    const char* past = "BMP run-length data runs past its image";
    const Case cases[] = {
        {"ends inside the image", rle8({2, 1}), truncated},
        {"ends inside an absolute run", rle8({0, 5, 1, 2}), truncated},
        {"ends inside a delta", rle8({0, 2, 1}), truncated},
        {"delta past the top", rle8({0, 2, 0, 3, 0, 1}), past},
        {"pixels after the last row", rle8({0, 0, 0, 0, 1, 1, 0, 1}), past},
        {"top-down", bmp_file(4, -2, 8, 1, kPalette, {0, 1}, 4),
         "BMP with run-length compression cannot be stored top-down"},
        {"rle4 on 8 bits", bmp_file(4, 2, 8, 2, kPalette, {0, 1}, 4),
         "unsupported BMP format: 8 bits per pixel, compression 2"},
    };
    for (const Case& c : cases) {
        const auto image = decode_bmp_image(span_of(c.file));
        ASSERT_FALSE(image) << c.name;
        EXPECT_EQ(image.error().text(), c.message) << c.name;
    }
}

// --- TGA alpha -----------------------------------------------------------------------------------------------

Bytes tga_file(std::uint8_t type, std::uint8_t bits, std::uint8_t descriptor, const Bytes& data, const Bytes& map = {},
               std::uint8_t map_bits = 0) {
    ByteWriter w;
    const std::uint32_t map_length = map_bits ? static_cast<std::uint32_t>(map.size()) / ((map_bits + 7) / 8) : 0;
    w.u8(0).u8(map_length ? 1 : 0).u8(type).u16(0).u16(map_length).u8(map_bits).u16(0).u16(0).u16(2).u16(1);
    return w.u8(bits).u8(descriptor).append(map).append(data).bytes;
}

TEST(TgaAlpha, StoredAlphaCountsOnlyWhereTheHeaderDeclaresAlphaBits) {
    // 16-bit pixels: attribute bit set with red 16, green 17, blue 1; attribute bit clear with magenta.
    const Bytes sixteen = {0x21, 0xC2, 0x1F, 0x7C};
    const Bytes thirty_two = {1, 2, 3, 0, 4, 5, 6, 128};
    struct Case {
        const char* name;
        Bytes file;
        Bytes pixels;
    };
    const Case cases[] = {
        {"16-bit, one alpha bit", tga_file(2, 16, 0x21, sixteen), {132, 140, 8, 255, 255, 0, 255, 0}},
        {"16-bit, no alpha bits", tga_file(2, 16, 0x20, sixteen), {132, 140, 8, 255, 255, 0, 255, 255}},
        {"15-bit has no attribute bit", tga_file(2, 15, 0x21, sixteen), {132, 140, 8, 255, 255, 0, 255, 255}},
        {"32-bit, eight alpha bits", tga_file(2, 32, 0x28, thirty_two), {3, 2, 1, 0, 6, 5, 4, 128}},
        {"32-bit, no alpha bits", tga_file(2, 32, 0x20, thirty_two), {3, 2, 1, 255, 6, 5, 4, 255}},
        {"grey, eight alpha bits", tga_file(3, 16, 0x28, {10, 0, 20, 128}), {10, 10, 10, 0, 20, 20, 20, 128}},
        {"grey, no alpha bits", tga_file(3, 16, 0x20, {10, 0, 20, 128}), {10, 10, 10, 255, 20, 20, 20, 255}},
        {"colour map of 16-bit entries", tga_file(1, 8, 0x21, {1, 0}, sixteen, 16), {255, 0, 255, 0, 132, 140, 8, 255}},
    };
    for (const Case& c : cases) {
        const auto image = decode_tga_image(span_of(c.file));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        EXPECT_EQ(image->pixels, c.pixels) << c.name;
    }
}

// --- Channels narrower than a byte ---------------------------------------------------------------------------

TEST(NarrowChannels, FiveAndSixBitValuesRoundToTheNearestLevel) {
    // Red 16 of 31 is 132 (131.6), green 17 of 31 is 140 (139.8), 33 of 63 is 134 (133.6); blue 1 of 31 is 8.
    using Decode = std::function<tl::expected<DecodedRgbaImage, SourceImageError>(std::span<const std::uint8_t>)>;
    const Decode bmp = decode_bmp_image, tga = decode_tga_image;
    const Decode dds = [](std::span<const std::uint8_t> bytes) {
        return decode_source_dds_first_image(*parse_source_dds(bytes));
    };
    const auto d3d_dds = [](std::uint32_t format, const Bytes& data) {
        DdsFields f;
        f.pf_flags = 0x4;
        f.four_cc = format;
        return dds_file(f, data);
    };
    DdsFields rgb565;
    rgb565.pf_flags = 0x40;
    rgb565.bit_count = 16;
    rgb565.masks = {0xF800, 0x07E0, 0x001F, 0};
    struct Case {
        const char* name;
        Decode decode;
        Bytes file;
        Bytes pixel;
    };
    const Case cases[] = {
        {"bmp 5-5-5", bmp, bmp_file(1, 1, 16, 0, {}, {0x21, 0x42, 0, 0}), {132, 140, 8, 255}},
        {"bmp 5-6-5 bit fields",
         bmp,
         bmp_file(1, 1, 16, 3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0x21, 0x84, 0, 0}),
         {132, 134, 8, 255}},
        {"tga 5-5-5", tga, tga_file(2, 15, 0x20, {0x21, 0x42, 0x21, 0x42}), {132, 140, 8, 255, 132, 140, 8, 255}},
        {"dds R5G6B5", dds, d3d_dds(23, {0x21, 0x84}), {132, 134, 8, 255}},
        {"dds A1R5G5B5", dds, d3d_dds(25, {0x21, 0xC2}), {132, 140, 8, 255}},
        {"dds 5-6-5 masks", dds, dds_file(rgb565, {0x21, 0x84}), {132, 134, 8, 255}},
    };
    for (const Case& c : cases) {
        const auto image = c.decode(span_of(c.file));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        EXPECT_EQ(image->pixels, c.pixel) << c.name;
    }
}

}  // namespace
