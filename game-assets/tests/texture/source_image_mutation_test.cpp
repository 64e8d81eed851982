// Every binary image decoder, given a fixture cut short at every length or with any one byte changed, ends in an
// error value or a well-formed image; nothing crashes (the sanitizer build runs this).
#include <gtest/gtest.h>

#include <functional>

#include "game-assets/tests/texture/source_image_fixtures.hpp"
#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

namespace {

using namespace kelvane_game_assets::texture;
using namespace source_image_fixtures;

// Decodes and reports success; a success must be well formed.
using Decoder = std::function<bool(std::span<const std::uint8_t>)>;

bool well_formed(const DecodedRgbaImage& image) {
    return image.pixels.size() >= static_cast<std::size_t>(image.width) * image.height * 4;
}

Decoder interactive(const char* path) {
    return [path](std::span<const std::uint8_t> bytes) {
        const auto decoded = decode_interactive_texture(path, bytes);
        if (!decoded)
            return false;
        const HitMask& mask = decoded->hit_mask;
        EXPECT_EQ(mask.bits.size(), (static_cast<std::size_t>(mask.width) * mask.height + 7) / 8);
        if (decoded->atlas_image) {
            EXPECT_TRUE(well_formed(*decoded->atlas_image));
        }
        if (decoded->largest_frame_image) {
            EXPECT_TRUE(well_formed(*decoded->largest_frame_image));
        }
        return true;
    };
}

bool dds_surfaces(std::span<const std::uint8_t> bytes) {
    const auto decoded = decode_source_dds_surfaces(bytes);
    if (!decoded)
        return false;
    EXPECT_GE(decoded->pixels.size(),
              static_cast<std::size_t>(decoded->width) * decoded->height * 4 * decoded->layer_count);
    return true;
}

struct Fixture {
    const char* name;
    Bytes bytes;
    Decoder decode;
};

std::vector<Fixture> fixtures() {
    const Bytes rgba = pattern_rgba(5, 3, 7);
    DdsFields dxt5;
    dxt5.width = 8;
    dxt5.height = 4;
    dxt5.pf_flags = 0x4;
    dxt5.four_cc = 0x35545844;
    Bytes dxt5_blocks;
    for (int i = 0; i < 32; ++i)
        dxt5_blocks.push_back(static_cast<std::uint8_t>(i * 37));
    Bytes rgb;
    for (int i = 0; i < 8 * 8; ++i)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 3), 90, 200});
    // Run-length rows that end with their last pixels and an end-of-bitmap marker, so every cut is incomplete.
    const Bytes palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 9, 9, 9, 0};
    const Bytes rle8 = bmp_file(5, 3, 8, 1, palette, {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1}, 4);
    const Bytes rle4 = bmp_file(5, 2, 4, 2, palette, {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}, 4);
    Bytes cmyk;
    for (int i = 0; i < 8 * 8; ++i)
        cmyk.insert(cmyk.end(), {static_cast<std::uint8_t>(i * 4), 200, 90, 230});
    ByteWriter tga16;
    tga16.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(2).u16(1).u8(16).u8(0x21);
    tga16.append({0x21, 0xC2, 0x1F, 0x7C});
    ByteWriter tga;
    tga.u8(0).u8(0).u8(10).u16(0).u16(0).u8(0).u16(0).u16(0).u16(3).u16(2).u8(24).u8(0x20);
    tga.append({0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    return {
        {"cursor with bitmaps",
         cursor_file(
             {CursorImage{5, 3, 1, 1, icon_bitmap_32(5, 3, rgba)},
              CursorImage{2, 2, 0, 1, icon_bitmap_1(2, 2, {true, false, true, false}, {false, true, false, true})}}),
         interactive("c.cur")},
        {"cursor with png", cursor_file({CursorImage{5, 3, 2, 2, png_file(5, 3, rgba)}}), interactive("c.cur")},
        {"dds argb", argb_dds(5, 3, rgba), interactive("t.dds")},
        {"dds argb surfaces", argb_dds(5, 3, rgba), dds_surfaces},
        {"dds dxt5 surfaces", dds_file(dxt5, dxt5_blocks), dds_surfaces},
        {"dds l8", l8_dds(3, 2, 4, {1, 2, 3, 0, 4, 5, 6, 0}), dds_surfaces},
        {"bmp 24", bmp_file(2, 2, 24, 0, {}, Bytes(16, 0x40)), interactive("b.bmp")},
        {"bmp 4 palette", bmp_file(3, 1, 4, 0, Bytes(64, 0x33), Bytes{0x12, 0xF0, 0, 0}), interactive("b.bmp")},
        {"bmp rle8", rle8, interactive("b.bmp")},
        {"bmp rle4", rle4, interactive("b.bmp")},
        {"tga rle", tga.bytes, interactive("t.tga")},
        {"tga 16 with alpha", tga16.bytes, interactive("t.tga")},
        {"jpeg cmyk", cmyk_jpeg_file(8, 8, cmyk, false), interactive("j.jpg")},
        {"jpeg ycck", cmyk_jpeg_file(8, 8, cmyk, true), interactive("j.jpg")},
        {"png", png_file(5, 3, rgba), interactive("p.png")},
        {"jpeg", jpeg_file(8, 8, rgb), interactive("j.jpg")},
    };
}

TEST(SourceImageMutation, EveryTruncationIsAnError) {
    for (const Fixture& fixture : fixtures()) {
        ASSERT_TRUE(fixture.decode({fixture.bytes.data(), fixture.bytes.size()})) << fixture.name;
        for (std::size_t length = 0; length < fixture.bytes.size(); ++length) {
            const Bytes cut(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(fixture.decode({cut.data(), cut.size()})) << fixture.name << " cut to " << length;
        }
    }
}

TEST(SourceImageMutation, ChangedBytesNeverCrash) {
    for (const Fixture& fixture : fixtures()) {
        Bytes mutated = fixture.bytes;
        for (std::size_t i = 0; i < mutated.size(); ++i) {
            for (std::uint8_t change : {0xFF, 0x80, 0x01}) {
                const std::uint8_t original = mutated[i];
                mutated[i] = static_cast<std::uint8_t>(original ^ change);
                fixture.decode({mutated.data(), mutated.size()});
                mutated[i] = original;
            }
        }
    }
}

}  // namespace
