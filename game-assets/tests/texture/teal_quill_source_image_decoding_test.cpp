#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game-assets/tests/texture/imagemagick_image_fixtures.hpp"
#include "game-assets/tests/texture/source_image_fixtures.hpp"

namespace {

using namespace kelvane_game_assets::texture;
using namespace source_image_fixtures;

std::span<const std::uint8_t> span_of(const Bytes& bytes) {
    return {bytes.data(), bytes.size()};
}

std::array<std::uint8_t, 4> pixel(const DecodedRgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Bytes solid_rgba(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> colour) {
    Bytes out;
    for (std::uint32_t i = 0; i < width * height; ++i)
        out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

// --- DDS -----------------------------------------------------------------------------------------------------

TEST(SourceDdsDecoding, L8RowsHonourThePitchAndRefuseShortOrNarrowData) {
    const Bytes eight = {10, 20, 30, 99, 40, 50, 60, 99};
    const auto image = decode_source_dds_first_image(*parse_source_dds(span_of(l8_dds(3, 2, 4, eight))));
    ASSERT_TRUE(image) << image.error().text();
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->pixels, (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255,  //
                                    40, 40, 40, 255, 50, 50, 50, 255, 60, 60, 60, 255}));

    const Bytes seven(eight.begin(), eight.end() - 1);
    const auto short_data = decode_source_dds_surfaces(span_of(l8_dds(3, 2, 4, seven)));
    ASSERT_FALSE(short_data);
    EXPECT_EQ(short_data.error().text(), "DDS L8 surface is truncated");

    const auto narrow = decode_source_dds_surfaces(span_of(l8_dds(3, 2, 2, eight)));
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error().text(), "DDS L8 pitch is narrower than its width");

    // Without a pitch the rows are as wide as the image; L8 always yields one layer and one level.
    const auto unpitched = decode_source_dds_surfaces(span_of(l8_dds(2, 1, 0, {7, 8})));
    ASSERT_TRUE(unpitched);
    EXPECT_EQ(unpitched->pixels, (Bytes{7, 7, 7, 255, 8, 8, 8, 255}));
    EXPECT_EQ(unpitched->layer_count, 1u);
    EXPECT_EQ(unpitched->mip_level_count, 1u);
}

TEST(SourceDdsDecoding, UncompressedMipChainsDecodeLargestFirst) {
    DdsFields f;
    f.width = 4;
    f.height = 2;
    f.mip_count = 3;  // 4x2, 2x1, 1x1
    const Bytes level0 = pattern_rgba(4, 2, 1), level1 = pattern_rgba(2, 1, 50), level2 = pattern_rgba(1, 1, 90);
    Bytes data = bgra_of(level0);
    for (const Bytes* level : {&level1, &level2}) {
        const Bytes stored = bgra_of(*level);
        data.insert(data.end(), stored.begin(), stored.end());
    }
    const auto surfaces = decode_source_dds_surfaces(span_of(dds_file(f, data)));
    ASSERT_TRUE(surfaces) << surfaces.error().text();
    EXPECT_EQ(surfaces->mip_level_count, 3u);
    EXPECT_EQ(surfaces->layer_count, 1u);
    EXPECT_FALSE(surfaces->is_cube);
    Bytes expected = level0;
    expected.insert(expected.end(), level1.begin(), level1.end());
    expected.insert(expected.end(), level2.begin(), level2.end());
    EXPECT_EQ(surfaces->pixels, expected);

    // Data that ends inside the mip chain falls back to the first surface alone.
    data.resize(bgra_of(level0).size() + 2);
    const auto fallback = decode_source_dds_surfaces(span_of(dds_file(f, data)));
    ASSERT_TRUE(fallback) << fallback.error().text();
    EXPECT_EQ(fallback->mip_level_count, 1u);
    EXPECT_EQ(fallback->pixels, level0);
}

TEST(SourceDdsDecoding, Dxt1BlocksDecodeThroughTheBlockDecoder) {
    // Colour 0 pure red, colour 1 pure blue (four-colour mode); the first row picks 0, 1, 2, 3, the rest 1.
    Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x55, 0x55, 0x55};
    DdsFields f;
    f.width = 4;
    f.height = 4;
    f.pf_flags = 0x4;
    f.four_cc = 0x31545844;  // DXT1
    const auto image = decode_source_dds_first_image(*parse_source_dds(span_of(dds_file(f, block))));
    ASSERT_TRUE(image) << image.error().text();
    EXPECT_EQ(pixel(*image, 0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*image, 1, 0), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    const auto two_thirds_red = pixel(*image, 2, 0);
    EXPECT_GT(two_thirds_red[0], 150);
    EXPECT_LT(two_thirds_red[2], 100);
    EXPECT_EQ(pixel(*image, 3, 3), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
}

TEST(SourceDdsDecoding, CubeFlagNeedsEveryFaceBitAndSixLayers) {
    Bytes faces;
    for (std::uint8_t face = 0; face < 6; ++face) {
        const Bytes stored = bgra_of(solid_rgba(1, 1, {static_cast<std::uint8_t>(face * 40), 0, 0, 255}));
        faces.insert(faces.end(), stored.begin(), stored.end());
    }
    DdsFields cube;
    cube.caps2 = 0xFE00;
    const auto all = decode_source_dds_surfaces(span_of(dds_file(cube, faces)));
    ASSERT_TRUE(all) << all.error().text();
    EXPECT_EQ(all->layer_count, 6u);
    EXPECT_TRUE(all->is_cube);
    EXPECT_EQ(all->pixels[5 * 4], 200);

    // A DX10 array of six layers is not a cube map.
    DdsFields array;
    array.pf_flags = 0x4;
    array.four_cc = 0x30315844;                                 // DX10
    array.dx10 = std::array<std::uint32_t, 5>{28, 3, 0, 6, 0};  // R8G8B8A8, 2D, 6 layers
    const auto six = decode_source_dds_surfaces(span_of(dds_file(array, solid_rgba(6, 1, {1, 2, 3, 4}))));
    ASSERT_TRUE(six) << six.error().text();
    EXPECT_EQ(six->layer_count, 6u);
    EXPECT_FALSE(six->is_cube);
    EXPECT_EQ((Bytes(six->pixels.begin(), six->pixels.begin() + 4)), (Bytes{1, 2, 3, 4}));
}

TEST(SourceDdsDecoding, VolumeTexturesYieldTheirFirstSliceOnly) {
    DdsFields f;
    f.width = 2;
    f.height = 1;
    f.depth = 4;
    f.flags |= 0x800000;
    Bytes data;
    for (std::uint8_t slice = 0; slice < 4; ++slice) {
        const Bytes stored = bgra_of(solid_rgba(2, 1, {static_cast<std::uint8_t>(slice + 1), 0, 0, 255}));
        data.insert(data.end(), stored.begin(), stored.end());
    }
    const auto volume = decode_source_dds_surfaces(span_of(dds_file(f, data)));
    ASSERT_TRUE(volume) << volume.error().text();
    EXPECT_EQ(volume->layer_count, 1u);
    EXPECT_EQ(volume->mip_level_count, 1u);
    EXPECT_EQ(volume->pixels, (Bytes{1, 0, 0, 255, 1, 0, 0, 255}));
}

TEST(SourceDdsDecoding, MalformedContainersAreErrors) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    DdsFields odd_fourcc;
    odd_fourcc.pf_flags = 0x4;
    odd_fourcc.four_cc = 0x31495441;  // ATI1
    Bytes bad_size = argb_dds(1, 1, solid_rgba(1, 1, {0, 0, 0, 0}));
    bad_size[4] = 100;
    const Case cases[] = {
        {"empty", {}, "DDS file is truncated inside its header"},
        {"wrong magic", Bytes(128, 0), "DDS file does not start with the DDS magic"},
        {"header size", bad_size, "DDS header size 100 is not 124"},
        {"format", dds_file(odd_fourcc, Bytes(8, 0)), "unsupported DDS four-character code 0x31495441"},
        {"short data", argb_dds(2, 2, solid_rgba(1, 1, {0, 0, 0, 0})), "DDS surface data is truncated"},
        {"no pixels", argb_dds(0, 2, {}), "DDS surface has no pixels"},
    };
    for (const Case& c : cases) {
        const auto result = decode_source_dds_surfaces(span_of(c.bytes));
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().text(), c.message) << c.name;
    }
}

// --- Cursors -------------------------------------------------------------------------------------------------

CursorImage bitmap_frame(std::uint32_t size, std::uint8_t seed, std::uint16_t hot_x = 1, std::uint16_t hot_y = 2) {
    return CursorImage{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size), hot_x, hot_y,
                       icon_bitmap_32(size, size, pattern_rgba(size, size, seed))};
}

TEST(SourceCursorDecoding, FramesLieSideBySideInTheAtlasAndTheLargestGivesTheMask) {
    const Bytes file = cursor_file({bitmap_frame(32, 1, 3, 4), bitmap_frame(32, 2, 5, 6), bitmap_frame(48, 3, 7, 8)});
    const auto cursor = decode_source_cursor("ui/cursors/arrow.cur", span_of(file));
    ASSERT_TRUE(cursor) << cursor.error().text();
    ASSERT_TRUE(cursor->cursor && cursor->atlas_image && cursor->largest_frame_image);
    EXPECT_EQ(cursor->cursor->asset_path, "ui/cursors/arrow.cur");
    EXPECT_EQ(cursor->cursor->frames,
              (std::vector<CursorFramePlacement>{{0, 0, 32, 32, 3, 4}, {32, 0, 32, 32, 5, 6}, {64, 0, 48, 48, 7, 8}}));
    EXPECT_EQ(cursor->atlas_image->width, 112u);
    EXPECT_EQ(cursor->atlas_image->height, 48u);
    const Bytes third = pattern_rgba(48, 48, 3);
    EXPECT_EQ(cursor->largest_frame_image->pixels, third);
    EXPECT_EQ(cursor->hit_mask, build_alpha_hit_mask(DecodedRgbaImage{third, 48, 48}));
    // Opaque frame pixels keep their colour in the atlas; the area below the small frames stays transparent.
    EXPECT_EQ(pixel(*cursor->atlas_image, 32 + 2, 0), (std::array<std::uint8_t, 4>{2 + 32, 2, 2 ^ 0x5A, 255}));
    EXPECT_EQ(pixel(*cursor->atlas_image, 64, 0), (std::array<std::uint8_t, 4>{3, 3, 3 ^ 0x5A, 255}));
    EXPECT_EQ(pixel(*cursor->atlas_image, 0, 40), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));

    // Equal sizes: the later frame is the largest.
    const Bytes two = cursor_file({bitmap_frame(32, 1), bitmap_frame(32, 2)});
    const auto pair = decode_source_cursor("two.cur", span_of(two));
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->largest_frame_image->pixels, pattern_rgba(32, 32, 2));
}

TEST(SourceCursorDecoding, OneBitFramesUseTheirPaletteAndAndMask) {
    const std::vector<bool> white = {true, false, true, false};
    const std::vector<bool> mask = {false, false, true, true};
    const Bytes file = cursor_file({CursorImage{2, 2, 0, 0, icon_bitmap_1(2, 2, white, mask)}});
    const auto cursor = decode_source_cursor("c.cur", span_of(file));
    ASSERT_TRUE(cursor) << cursor.error().text();
    EXPECT_EQ(cursor->largest_frame_image->pixels,
              (Bytes{255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(cursor->hit_mask.is_set(1, 0));
    EXPECT_FALSE(cursor->hit_mask.is_set(0, 1));
}

TEST(SourceCursorDecoding, PngFramesDecodeWithTheirOwnSize) {
    const Bytes rgba = pattern_rgba(3, 2, 9);
    // The directory claims 16 x 16; the PNG header's 3 x 2 wins.
    const Bytes file = cursor_file({CursorImage{16, 16, 1, 1, png_file(3, 2, rgba)}});
    const auto directory = read_cursor_directory(span_of(file));
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->entries[0].width, 3u);
    EXPECT_EQ(directory->entries[0].height, 2u);
    const auto cursor = decode_source_cursor("p.cur", span_of(file));
    ASSERT_TRUE(cursor) << cursor.error().text();
    EXPECT_EQ(cursor->largest_frame_image->pixels, rgba);
}

TEST(SourceCursorDecoding, DirectorySizeZeroMeans256WhenTheImageHeaderCannotBeRead) {
    const Bytes file = cursor_file({CursorImage{0, 0, 0, 0, Bytes{1, 2, 3}}});
    const auto directory = read_cursor_directory(span_of(file));
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->entries[0].width, 256u);
    EXPECT_EQ(directory->entries[0].height, 256u);
}

TEST(SourceCursorDecoding, DirectoryAndFrameFailuresHaveFixedTexts) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes bad_entry = cursor_file({bitmap_frame(2, 1)});
    bad_entry[6 + 3] = 7;
    Bytes past_end = cursor_file({bitmap_frame(2, 1)});
    past_end.pop_back();
    const Case cases[] = {
        {"reserved", cursor_file({bitmap_frame(2, 1)}, 2, 1),
         "Invalid reserved field value in ICONDIR (was 1, but must be 0)"},
        {"type", cursor_file({bitmap_frame(2, 1)}, 3), "Invalid resource type (3)"},
        {"entry reserved", bad_entry, "Invalid reserved field value in ICONDIRENTRY (was 7, but must be 0)"},
        {"short directory", Bytes{0, 0, 2, 0}, "unexpected end of file"},
        {"short entry", Bytes{0, 0, 2, 0, 1, 0, 32, 32}, "unexpected end of file"},
        {"data past end", past_end, "unexpected end of file"},
        {"no images", cursor_file({}), "ui/empty.cur: cursor contains no images"},
        {"icon", cursor_file({bitmap_frame(2, 1)}, 1), "ui/empty.cur: cursor image 0 has no hotspot"},
    };
    for (const Case& c : cases) {
        const auto result = decode_source_cursor("ui/empty.cur", span_of(c.bytes));
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().text(), c.message) << c.name;
    }
}

// Walks a cursor file's frames one step at a time, as the cursor decoder does.
struct FrameWalk {
    CursorDirectory directory;
    std::optional<SourceImageError> failure;
    CursorImageFrameIteration iteration;
    std::vector<CursorFrame> frames;

    FrameWalk(const Bytes& file, std::string_view path) : directory(*read_cursor_directory(span_of(file))) {
        iteration = CursorImageFrameIteration{span_of(file), directory.type, directory.entries, 0, path, &failure};
        while (auto frame = next_cursor_image_frame(iteration))
            frames.push_back(std::move(*frame));
    }
};

TEST(CursorImageFrames, EachDirectoryImageGivesOneSrgbFrameWithItsHotspot) {
    const Bytes file = cursor_file({bitmap_frame(32, 1, 5, 7), bitmap_frame(2, 2, 40, 0), bitmap_frame(4, 3, 0, 0)});
    const FrameWalk walk(file, "ui/arrow.cur");
    EXPECT_FALSE(walk.failure.has_value());
    EXPECT_EQ(walk.iteration.next_index, 3u);
    ASSERT_EQ(walk.frames.size(), 3u);
    const CursorFrame& first = walk.frames[0];
    EXPECT_EQ(first.image, (DecodedRgbaImage{pattern_rgba(32, 32, 1), 32, 32}));
    EXPECT_EQ(first.image.pixels.size(), 4096u);
    EXPECT_EQ(first.colour_space, CursorColourSpace::Srgb);
    // Hotspots pass unchanged, outside the image or at the corner alike.
    const auto hotspot = [&](std::size_t i) { return std::array{walk.frames[i].hotspot_x, walk.frames[i].hotspot_y}; };
    EXPECT_EQ(hotspot(0), (std::array<std::uint16_t, 2>{5, 7}));
    EXPECT_EQ(hotspot(1), (std::array<std::uint16_t, 2>{40, 0}));
    EXPECT_EQ(hotspot(2), (std::array<std::uint16_t, 2>{0, 0}));

    const Bytes empty = cursor_file({});
    const FrameWalk none(empty, "ui/empty.cur");
    EXPECT_TRUE(none.frames.empty());
    EXPECT_FALSE(none.failure.has_value());
    EXPECT_EQ(none.iteration.next_index, 0u);
}

TEST(CursorImageFrames, FirstFailureEndsTheWalkNamingTheImage) {
    const Bytes third_bad = cursor_file(
        {bitmap_frame(2, 1), bitmap_frame(2, 2), CursorImage{2, 2, 0, 0, Bytes{1, 2, 3}}, bitmap_frame(2, 4)});
    struct Case {
        const char* name;
        Bytes file;
        std::size_t frames;
        std::uint64_t next_index;
        const char* message;
    };
    const Case cases[] = {
        {"icon directory", cursor_file({bitmap_frame(2, 1), bitmap_frame(2, 2)}, 1), 0, 1,
         "ui/c.cur: cursor image 0 has no hotspot"},
        {"third image fails", third_bad, 2, 3, "cursor bitmap header is truncated"},
        {"undecodable icon", cursor_file({CursorImage{2, 2, 0, 0, Bytes{1, 2, 3}}}, 1), 0, 1,
         "cursor bitmap header is truncated"},
    };
    for (const Case& c : cases) {
        const auto directory = read_cursor_directory(span_of(c.file));
        ASSERT_TRUE(directory) << c.name;
        const FrameWalk walk(c.file, "ui/c.cur");
        EXPECT_EQ(walk.frames.size(), c.frames) << c.name;
        EXPECT_EQ(walk.iteration.next_index, c.next_index) << c.name;
        EXPECT_TRUE(walk.iteration.remaining_entries.empty()) << c.name;
        ASSERT_TRUE(walk.failure.has_value()) << c.name;
        EXPECT_EQ(walk.failure->text(), c.message) << c.name;
    }
}

TEST(CursorImageFrames, DecodedSizeMustBeTheEntrys) {
    const Bytes file = cursor_file({bitmap_frame(2, 1)});
    auto directory = *read_cursor_directory(span_of(file));
    directory.entries[0].width = 3;
    const auto decoded = decode_cursor_directory_entry(span_of(file), directory.entries[0]);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().text(), "Encoded image has wrong dimensions (was 2x2, but should be 3x2)");

    std::optional<SourceImageError> failure;
    CursorImageFrameIteration iteration{span_of(file), CursorResourceType::Cursor, directory.entries, 0, "c.cur",
                                        &failure};
    EXPECT_FALSE(next_cursor_image_frame(iteration).has_value());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->text(), "Encoded image has wrong dimensions (was 2x2, but should be 3x2)");
}

TEST(SourceCursorDecoding, AtlasIsCappedByItsPixelCount) {
    // 16,384 entries share one 1 x 16,384 one-bit bitmap: a 393 KB file that would make a 1 GiB atlas. The
    // width stays within the image size limit; the pixel count does not once the 1,025th frame is added.
    constexpr std::uint32_t kEntries = 16384, kTall = 16384;
    const Bytes bitmap = icon_bitmap_1(1, kTall, std::vector<bool>(kTall, true), std::vector<bool>(kTall, false));
    ByteWriter w;
    w.u16(0).u16(2).u16(kEntries);
    for (std::uint32_t i = 0; i < kEntries; ++i)
        w.u8(1).u8(0).u8(0).u8(0).u16(0).u16(0).u32(static_cast<std::uint32_t>(bitmap.size())).u32(6 + 16 * kEntries);
    w.append(bitmap);
    const auto cursor = decode_source_cursor("ui/big.cur", span_of(w.bytes));
    ASSERT_FALSE(cursor);
    EXPECT_EQ(cursor.error().text(),
              "ui/big.cur: cursor atlas of 1025x16384 pixels exceeds the largest cursor atlas of 16777216 pixels");

    // Wider than the largest image before the pixel count runs out.
    const Bytes wide = icon_bitmap_1(4096, 1, std::vector<bool>(4096, true), std::vector<bool>(4096, false));
    const auto too_wide = decode_source_cursor(
        "ui/wide.cur",
        span_of(cursor_file(
            {{0, 1, 0, 0, wide}, {0, 1, 0, 0, wide}, {0, 1, 0, 0, wide}, {0, 1, 0, 0, wide}, {0, 1, 0, 0, wide}})));
    ASSERT_FALSE(too_wide);
    EXPECT_EQ(too_wide.error().text(),
              "ui/wide.cur: cursor atlas of 20480 pixels in width exceeds the largest image size");
}

// --- Size limits ---------------------------------------------------------------------------------------------

// Big-endian size fields of PNG and JPEG headers, patched after the library wrote the file.
Bytes with_be16(Bytes bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value);
    return bytes;
}

Bytes with_be32(Bytes bytes, std::size_t offset, std::uint32_t value) {
    return with_be16(with_be16(std::move(bytes), offset, static_cast<std::uint16_t>(value >> 16)), offset + 2,
                     static_cast<std::uint16_t>(value));
}

// The offset of the height field of a JPEG's start-of-frame segment.
std::size_t jpeg_frame_height_offset(const Bytes& jpeg) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
            return i + 5;
    }
    throw std::runtime_error("no start-of-frame segment");
}

TEST(SourceImageSizeLimits, EveryDecoderRefusesEmptyAndOversizedImagesBeforeAllocating) {
    const Bytes png = png_file(2, 2, pattern_rgba(2, 2, 1));  // IHDR width at 16, height at 20
    Bytes rgb(8 * 8 * 3, 100);
    const Bytes jpeg = jpeg_file(8, 8, rgb);
    const std::size_t sof = jpeg_frame_height_offset(jpeg);
    const auto tga = [](std::uint16_t width, std::uint16_t height) {
        ByteWriter w;
        w.u8(0).u8(0).u8(11).u16(0).u16(0).u8(0).u16(0).u16(0).u16(width).u16(height).u8(8).u8(0);
        return w.append({0x7F, 1}).bytes;
    };
    const auto empty_bitmap_cursor = [] {
        ByteWriter bitmap;
        bitmap.u32(40).u32(0).u32(2).u16(1).u16(32).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
        return cursor_file({CursorImage{1, 1, 0, 0, bitmap.bytes}});
    };
    struct Case {
        const char* path;
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        // An L8 surface of 0 x 4,294,967,295 once decoded for seconds into an empty image.
        {"l8-empty.dds", l8_dds(0, 0xFFFFFFFF, 0, {}), "DDS surface has no pixels"},
        {"l8-wide.dds", l8_dds(100000, 1, 0, Bytes(100000, 7)),
         "DDS surface of 100000x1 pixels exceeds the largest image size"},
        {"argb-tall.dds", argb_dds(1, 16385, {}), "DDS surface of 1x16385 pixels exceeds the largest image size"},
        {"empty.bmp", bmp_file(0, 2, 24, 0, {}, Bytes(8, 0)), "BMP image has no pixels"},
        {"rle-tall.bmp", bmp_file(1, 16385, 8, 1, Bytes(4, 0), {0, 1}, 1),
         "BMP image of 1x16385 pixels exceeds the largest image size"},
        {"least-height.bmp", bmp_file(1, INT32_MIN, 24, 0, {}, Bytes(4, 0)),
         "BMP image of 1x2147483648 pixels exceeds the largest image size"},
        {"empty.tga", tga(2, 0), "TGA image has no pixels"},
        {"wide.tga", tga(16385, 1), "TGA image of 16385x1 pixels exceeds the largest image size"},
        {"empty.png", with_be32(png, 16, 0), "PNG image has no pixels"},
        {"wide.png", with_be32(png, 16, 16385), "PNG image of 16385x2 pixels exceeds the largest image size"},
        {"empty.jpg", with_be16(jpeg, sof + 2, 0), "JPEG decoding failed: Empty JPEG image (DNL not supported)"},
        {"tall.jpg", with_be16(jpeg, sof, 16385),
         "JPEG decoding failed: image of 8x16385 pixels exceeds the largest image size"},
        {"empty-frame.cur", empty_bitmap_cursor(), "cursor bitmap has no pixels"},
        {"tall-frame.cur", cursor_file({CursorImage{1, 1, 0, 0, with_be32(png, 20, 16385)}}),
         "PNG image of 2x16385 pixels exceeds the largest image size"},
    };
    for (const Case& c : cases) {
        const auto decoded = decode_interactive_texture(c.path, span_of(c.bytes));
        ASSERT_FALSE(decoded) << c.path;
        EXPECT_EQ(decoded.error().text(), c.message) << c.path;
    }
    // The surface-set form of an L8 file takes the same path.
    const auto surfaces = decode_source_dds_surfaces(span_of(l8_dds(0, 0xFFFFFFFF, 0, {})));
    ASSERT_FALSE(surfaces);
    EXPECT_EQ(surfaces.error().text(), "DDS surface has no pixels");
}

// Image data is inflated only as far as the rows need it. It once went into one growing buffer: a one-pixel
// image whose IDAT chunk inflates to a megabyte (a thousandfold) took gigabytes from a few megabytes of file, and a
// cursor repeating such an entry hung.
TEST(SourceImageSizeLimits, PngImageDataPastItsRowsIsNotInflated) {
    const Bytes one_pixel = {0, 10, 20, 30, 40};  // filter byte, RGBA
    const auto with_surplus = [&](std::size_t surplus) {
        Bytes data = one_pixel;
        data.resize(data.size() + surplus, 0);
        return data;
    };
    const Bytes bomb = png_with_image_data(1, 1, 6, with_surplus(1 << 20));
    Bytes corrupt = png_with_image_data(1, 1, 6, one_pixel);
    corrupt[8 + 25 + 8 + 2] = 0xFF;  // the first deflate block header, after the zlib header: a reserved block type
    struct Case {
        const char* path;
        Bytes bytes;
        std::string message;  // empty: decodes to the one pixel
    };
    const Case cases[] = {
        {"exact.png", png_with_image_data(1, 1, 6, one_pixel), ""},
        // Other readers skip data past the last row with a warning.
        {"surplus.png", png_with_image_data(1, 1, 6, with_surplus(100)), ""},
        {"bomb.png", bomb, ""},
        {"bomb.cur", cursor_file({CursorImage{1, 1, 0, 0, bomb}, CursorImage{1, 1, 0, 0, bomb}}), ""},
        {"short.png", png_with_image_data(1, 1, 6, {0, 10, 20}), "PNG decoding failed: Not enough image data"},
        {"corrupt.png", corrupt, "PNG decoding failed: IDAT: invalid block type"},
    };
    for (const Case& c : cases) {
        const auto decoded = decode_interactive_texture(c.path, span_of(c.bytes));
        if (c.message.empty()) {
            ASSERT_TRUE(decoded) << c.path << ": " << decoded.error().text();
            const Bytes expected = {10, 20, 30, 40};
            if (decoded->largest_frame_image) {
                EXPECT_EQ(decoded->largest_frame_image->pixels, expected) << c.path;
                continue;
            }
            const auto image = decode_standard_source_image(StandardImageFormat::Png, span_of(c.bytes));
            ASSERT_TRUE(image) << c.path;
            EXPECT_EQ(image->pixels, expected) << c.path;
            continue;
        }
        ASSERT_FALSE(decoded) << c.path;
        EXPECT_EQ(decoded.error().text(), c.message) << c.path;
    }
}

// The last scan of a progressive file repeated: every repeat passes over the whole image again, so thousands of
// them in a small file decoded for minutes.
TEST(SourceImageSizeLimits, JpegScanCountIsBounded) {
    // One flat colour: with no AC coefficients, a repeated refinement scan reads its data as the first did.
    Bytes rgb;
    for (std::uint32_t i = 0; i < 16 * 16; ++i)
        rgb.insert(rgb.end(), {200, 40, 90});
    const Bytes progressive = jpeg_file(16, 16, rgb, true);
    // The last start-of-scan segment with its entropy-coded data runs up to the end-of-image marker.
    std::size_t last_scan = 0;
    for (std::size_t i = 2; i + 1 < progressive.size(); ++i) {
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA)
            last_scan = i;
    }
    ASSERT_GT(last_scan, 0u);
    const std::size_t end = progressive.size() - 2;
    const auto repeated = [&](int times) {
        Bytes out(progressive.begin(), progressive.begin() + static_cast<std::ptrdiff_t>(end));
        for (int i = 0; i < times; ++i)
            out.insert(out.end(), progressive.begin() + static_cast<std::ptrdiff_t>(last_scan),
                       progressive.begin() + static_cast<std::ptrdiff_t>(end));
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    };
    const auto plain = decode_standard_source_image(StandardImageFormat::Jpeg, span_of(progressive));
    ASSERT_TRUE(plain) << plain.error().text();
    for (std::size_t i = 0; i < 16 * 16; ++i)
        EXPECT_NEAR(plain->pixels[i * 4], 200, 12) << i;
    // Ten scans of the simple progression plus 90 repeats is the most allowed; one more is refused.
    const auto most = decode_standard_source_image(StandardImageFormat::Jpeg, span_of(repeated(90)));
    EXPECT_TRUE(most) << most.error().text();
    const auto too_many = decode_standard_source_image(StandardImageFormat::Jpeg, span_of(repeated(91)));
    ASSERT_FALSE(too_many);
    EXPECT_EQ(too_many.error().text(), "JPEG decoding failed: too many scans");
}

// Scan data cut short but closed with an end-of-image marker: the library fills the rest with grey, so a few
// hundred bytes whose header claims 16384 x 16384 pixels decoded into a gigabyte image.
TEST(SourceImageSizeLimits, JpegScanDataCutShortIsAnError) {
    Bytes rgb;
    for (std::uint32_t i = 0; i < 32 * 32; ++i)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), 90, static_cast<std::uint8_t>(i * 7)});
    for (const bool progressive : {false, true}) {
        const Bytes whole = jpeg_file(32, 32, rgb, progressive);
        std::size_t first_scan = 0;
        for (std::size_t i = 2; i + 1 < whole.size() && first_scan == 0; ++i) {
            if (whole[i] == 0xFF && whole[i + 1] == 0xDA)
                first_scan = i;
        }
        ASSERT_GT(first_scan, 0u);
        const std::size_t data = first_scan + 2 + (whole[first_scan + 2] << 8 | whole[first_scan + 3]);
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(data + 8));
        cut.insert(cut.end(), {0xFF, 0xD9});
        const auto decoded = decode_standard_source_image(StandardImageFormat::Jpeg, span_of(cut));
        ASSERT_FALSE(decoded) << progressive;
        EXPECT_EQ(decoded.error().text(), "JPEG decoding failed: Corrupt JPEG data: premature end of data segment");
        EXPECT_TRUE(decode_standard_source_image(StandardImageFormat::Jpeg, span_of(whole)));
    }
}

// --- Hit masks and the interactive decoding ------------------------------------------------------------------

TEST(AlphaHitMask, SetsBitsAbove64LeastSignificantFirst) {
    DecodedRgbaImage image{solid_rgba(3, 3, {0, 0, 0, 0}), 3, 3};
    image.pixels[0 * 4 + 3] = 64;
    image.pixels[1 * 4 + 3] = 65;
    image.pixels[8 * 4 + 3] = 255;
    const HitMask mask = build_alpha_hit_mask(image);
    EXPECT_EQ(mask.width, 3u);
    EXPECT_EQ(mask.height, 3u);
    EXPECT_EQ(mask.bits, (Bytes{0b0000'0010, 0b0000'0001}));
    EXPECT_FALSE(mask.is_set(0, 0));
    EXPECT_TRUE(mask.is_set(1, 0));
    EXPECT_TRUE(mask.is_set(2, 2));
}

TEST(InteractiveTextureDecoding, ChoosesTheDecoderByExtension) {
    const Bytes rgba = pattern_rgba(4, 3, 20);
    const Bytes png = png_file(4, 3, rgba);
    struct Case {
        const char* path;
        Bytes bytes;
    };
    const Case cases[] = {
        {"ui/Icons/Lion.PNG", png},
        {"a.b/pic.png", png},
        {"ui/pic.dds", argb_dds(4, 3, rgba)},
        {"ui/pic.tga",
         [&] {
             ByteWriter w;
             w.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(4).u16(3).u8(32).u8(0x28);
             return w.append(bgra_of(rgba)).bytes;
         }()},
    };
    const HitMask expected = build_alpha_hit_mask(DecodedRgbaImage{rgba, 4, 3});
    for (const Case& c : cases) {
        const auto decoded = decode_interactive_texture(c.path, span_of(c.bytes));
        ASSERT_TRUE(decoded) << c.path << ": " << decoded.error().text();
        EXPECT_EQ(decoded->hit_mask, expected) << c.path;
        EXPECT_FALSE(decoded->cursor || decoded->atlas_image || decoded->largest_frame_image) << c.path;
    }
    const auto cursor = decode_interactive_texture("ui/Arrow.CUR", span_of(cursor_file({bitmap_frame(2, 1)})));
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->cursor);
}

TEST(InteractiveTextureDecoding, UnsupportedOrMissingExtensionsNameThePath) {
    const Bytes png = png_file(1, 1, Bytes{1, 2, 3, 4});
    for (const char* path : {"ui/.png", "ui\\.png", "ui/anim.gif", "ui/readme", "ui/..", "ui/name."}) {
        const auto decoded = decode_interactive_texture(path, span_of(png));
        ASSERT_FALSE(decoded) << path;
        EXPECT_EQ(decoded.error().text(), std::string("unsupported image ") + path);
    }
    const auto invalid_utf8 = decode_interactive_texture("ui/x.p\xFFg", span_of(png));
    ASSERT_FALSE(invalid_utf8);
    EXPECT_EQ(invalid_utf8.error().text(), "unsupported image ui/x.p\xFFg");
}

// --- Pictures written by other programs ----------------------------------------------------------------------

// Every PNG layout decodes to 8-bit RGBA: 16-bit samples round to the nearest 8-bit value, low bit depths and
// palettes expand, a tRNS colour (matched at the file's bit depth) becomes transparent, and interlaced passes
// fill in the same picture.
TEST(StandardSourceImages, PngLayoutsDecodeToRgba8) {
    const Bytes pattern = pattern_rgba(11, 9, 33);
    const auto layout = [](std::uint32_t width, int depth, int colour_type, Bytes rows) {
        PngLayout l;
        l.width = width;
        l.bit_depth = depth;
        l.colour_type = colour_type;
        l.rows = std::move(rows);
        return l;
    };
    PngLayout palette = layout(3, 4, PNG_COLOR_TYPE_PALETTE, {0x01, 0x20});
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.trns_alpha = {0, 128};
    PngLayout grey2 = layout(4, 2, PNG_COLOR_TYPE_GRAY, {0x1B});
    grey2.trns_colour = png_color_16{0, 0, 0, 0, 1};
    PngLayout rgb_key = layout(2, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6});
    rgb_key.trns_colour = png_color_16{0, 4, 5, 6, 0};
    // Both reds scale to 1; only the second matches the key at 16 bits.
    PngLayout rgb16_key = layout(2, 16, PNG_COLOR_TYPE_RGB, {0x01, 0x00, 0, 0, 0, 0, 0x01, 0x01, 0, 0, 0, 0});
    rgb16_key.trns_colour = png_color_16{0, 0x0101, 0, 0, 0};
    PngLayout rgba = layout(11, 8, PNG_COLOR_TYPE_RGBA, pattern);
    rgba.height = 9;
    PngLayout interlaced = rgba;
    interlaced.interlaced = true;
    struct Case {
        const char* name;
        PngLayout layout;
        Bytes pixels;
    };
    const Case cases[] = {
        {"8-bit RGBA", rgba, pattern},
        {"interlaced 8-bit RGBA", interlaced, pattern},
        {"8-bit RGB is opaque",
         layout(2, 8, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}),
         {10, 20, 30, 255, 40, 50, 60, 255}},
        // 0x12FF rounds up to 19 where dropping the low byte gives 18; 0x0081 rounds to 1.
        {"16-bit RGBA",
         layout(1, 16, PNG_COLOR_TYPE_RGBA, {0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x81, 0x80, 0x00}),
         {19, 255, 1, 128}},
        {"16-bit grey",
         layout(2, 16, PNG_COLOR_TYPE_GRAY, {0x80, 0x00, 0x01, 0x02}),
         {128, 128, 128, 255, 1, 1, 1, 255}},
        {"grey and alpha", layout(2, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {10, 200, 20, 0}), {10, 10, 10, 200, 20, 20, 20, 0}},
        {"4-bit palette with tRNS", palette, {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}},
        {"2-bit grey with a transparent level",
         grey2,
         {0, 0, 0, 255, 85, 85, 85, 0, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"8-bit RGB with a transparent colour", rgb_key, {1, 2, 3, 255, 4, 5, 6, 0}},
        {"16-bit RGB with a transparent colour", rgb16_key, {1, 0, 0, 255, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Bytes file = png_file(c.layout);
        const auto image = decode_standard_source_image(StandardImageFormat::Png, span_of(file));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        EXPECT_EQ(image->width, c.layout.width) << c.name;
        EXPECT_EQ(image->height, c.layout.height) << c.name;
        EXPECT_EQ(image->pixels, c.pixels) << c.name;
    }
}

TEST(StandardSourceImages, JpegFromLibjpegDecodesCloseToItsSource) {
    Bytes rgb;
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x)
            rgb.insert(rgb.end(), {200, 40, static_cast<std::uint8_t>(x * 8)});
    }
    const auto image = decode_standard_source_image(StandardImageFormat::Jpeg, span_of(jpeg_file(16, 16, rgb)));
    ASSERT_TRUE(image) << image.error().text();
    ASSERT_EQ(image->pixels.size(), 16u * 16 * 4);
    for (std::size_t i = 0; i < 16 * 16; ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(image->pixels[i * 4 + c], rgb[i * 3 + c], 12) << i;
        EXPECT_EQ(image->pixels[i * 4 + 3], 255);
    }
    const auto png_as_jpeg =
        decode_standard_source_image(StandardImageFormat::Jpeg, span_of(png_file(1, 1, {0, 0, 0, 0})));
    ASSERT_FALSE(png_as_jpeg);
    EXPECT_EQ(png_as_jpeg.error().text(), "JPEG file does not start with a start-of-image marker");
}

TEST(StandardSourceImages, CmykAndYcckJpegsConvertToRgb) {
    // ImageMagick's CMYK file decodes as ImageMagick decodes it, to within rounding.
    const auto magick = decode_standard_source_image(StandardImageFormat::Jpeg, span_of(kImageMagickCmykJpeg));
    ASSERT_TRUE(magick) << magick.error().text();
    ASSERT_EQ(magick->width, 8u);
    ASSERT_EQ(magick->height, 8u);
    for (std::size_t i = 0; i < 8 * 8; ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(magick->pixels[i * 4 + c], kImageMagickCmykJpegRgb[i * 3 + c], 1) << i;
        EXPECT_EQ(magick->pixels[i * 4 + 3], 255);
    }

    // Flat 8 x 8 blocks of stored (inverted) inks: each colour is ink times black, both stored as 255 - amount.
    const std::array<std::array<std::uint8_t, 4>, 4> inks = {{{255, 255, 255, 255},  // no ink: white
                                                              {0, 255, 255, 255},    // full cyan
                                                              {255, 128, 255, 255},  // half magenta
                                                              {200, 100, 50, 128}}};
    Bytes cmyk;
    for (std::uint32_t y = 0; y < 8; ++y) {
        for (const auto& ink : inks) {
            for (int x = 0; x < 8; ++x)
                cmyk.insert(cmyk.end(), ink.begin(), ink.end());
        }
    }
    for (const bool ycck : {false, true}) {
        const auto image =
            decode_standard_source_image(StandardImageFormat::Jpeg, span_of(cmyk_jpeg_file(32, 8, cmyk, ycck)));
        ASSERT_TRUE(image) << image.error().text();
        for (std::size_t block = 0; block < inks.size(); ++block) {
            const auto& ink = inks[block];
            const auto got = pixel(*image, static_cast<std::uint32_t>(block * 8 + 3), 3);
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], ink[c] * ink[3] / 255, 2) << (ycck ? "ycck " : "cmyk ") << block << " " << c;
            EXPECT_EQ(got[3], 255);
        }
    }
}

TEST(StandardSourceImages, BmpLayoutsDecodeToTheSamePixels) {
    // 3 x 2 image: top row red, green, blue; bottom row white, black, grey.
    const Bytes expected = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                            255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255};
    const Bytes rows24 = {255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,  // bottom row, padded to 12 bytes
                          0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};
    const Bytes palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 128, 128, 128, 0};
    const Bytes rows8 = {3, 4, 5, 0, 0, 1, 2, 0};
    const Bytes rows32_top_down = {0,   0,   255, 0, 0, 255, 0, 0, 255, 0,   0,   0,  // alpha bytes all zero: opaque
                                   255, 255, 255, 0, 0, 0,   0, 0, 128, 128, 128, 0};
    // 16-bit 5-6-5 through bit fields: full channels only, so the grey pixel is left out of this layout.
    const Bytes masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    const Bytes rows565 = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0};
    struct Case {
        const char* name;
        Bytes file;
        Bytes pixels;
    };
    const Case cases[] = {
        {"24-bit bottom-up", bmp_file(3, 2, 24, 0, {}, rows24), expected},
        {"8-bit palette", bmp_file(3, 2, 8, 0, palette, rows8, 6), expected},
        {"32-bit top-down", bmp_file(3, -2, 32, 0, {}, rows32_top_down), expected},
        {"16-bit bit fields", bmp_file(3, 2, 16, 3, masks565, rows565),
         Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const auto image = decode_standard_source_image(StandardImageFormat::Bmp, span_of(c.file));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        EXPECT_EQ(image->width, 3u) << c.name;
        EXPECT_EQ(image->height, 2u) << c.name;
        EXPECT_EQ(image->pixels, c.pixels) << c.name;
    }
    const auto rle8_on_4_bits =
        decode_standard_source_image(StandardImageFormat::Bmp, span_of(bmp_file(3, 2, 4, 1, palette, rows8)));
    ASSERT_FALSE(rle8_on_4_bits);
    EXPECT_EQ(rle8_on_4_bits.error().text(), "unsupported BMP format: 4 bits per pixel, compression 1");
}

TEST(StandardSourceImages, TgaLayoutsDecodeToTheSamePixels) {
    // 2 x 2: top row red, green; bottom row blue, half-transparent white.
    const Bytes expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const auto header = [](std::uint8_t type, std::uint8_t bits, std::uint8_t descriptor, std::uint16_t map_length = 0,
                           std::uint8_t map_bits = 0) {
        ByteWriter w;
        w.u8(0).u8(map_length ? 1 : 0).u8(type).u16(0).u16(map_length).u8(map_bits).u16(0).u16(0).u16(2).u16(2);
        return w.u8(bits).u8(descriptor);
    };
    const Bytes bottom_up = {255, 0, 0, 255, 255, 255, 255, 128, 0, 0, 255, 255, 0, 255, 0, 255};
    const Bytes grey_expected = {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255};
    struct Case {
        const char* name;
        Bytes file;
        Bytes pixels;
    };
    const Case cases[] = {
        {"raw 32 bottom-up", header(2, 32, 0x08).append(bottom_up).bytes, expected},
        {"rle 32 top-down",
         header(10, 32, 0x28)
             .append({0x01, 0, 0, 255, 255, 0, 255, 0, 255})            // raw packet: red, green
             .append({0x80, 255, 0, 0, 255, 0x00, 255, 255, 255, 128})  // run of blue, raw white
             .bytes,
         expected},
        {"grey 8 top-down", header(3, 8, 0x20).append({10, 20, 30, 40}).bytes, grey_expected},
        {"colour map", header(1, 8, 0x20, 2, 24).append({0, 0, 255, 255, 0, 0}).append({0, 1, 1, 0}).bytes,
         Bytes{255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const auto image = decode_standard_source_image(StandardImageFormat::Tga, span_of(c.file));
        ASSERT_TRUE(image) << c.name << ": " << image.error().text();
        EXPECT_EQ(image->pixels, c.pixels) << c.name;
    }
    const auto overrun = decode_standard_source_image(
        StandardImageFormat::Tga, span_of(header(11, 8, 0x20).append({0x84, 1, 0x84, 1, 0x84, 1}).bytes));
    ASSERT_FALSE(overrun);
    EXPECT_EQ(overrun.error().text(), "TGA run-length packet runs past the image");
}

}  // namespace
