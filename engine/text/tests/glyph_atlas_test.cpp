// The glyph atlas: glyphs are rasterised once into R8 pages (once per sub-pixel step), never overlap, a full or too
// small atlas answers with an error, and a reset empties a full atlas.
#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <vector>

#include "engine/text/font_collection.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/text/text_shaping.hpp"

namespace engine {
namespace {

class GlyphAtlasTest : public ::testing::Test {
protected:
    FontCollection fonts{FontCollectionOptions{.installed_fonts = false}};
    FaceId face = fonts.resolve(FontFamily::named("Comic Neue"), FontWeight::Normal, false);

    std::vector<std::uint32_t> glyph_ids(std::string_view text) {
        const SpanInput span{text, face, 16.0f};
        auto shaped = shape_text(fonts, std::span<const SpanInput>(&span, 1));
        std::vector<std::uint32_t> ids;
        for (const ShapedGlyph& g : shaped->glyphs)
            ids.push_back(g.glyph_id);
        return ids;
    }
};

TEST_F(GlyphAtlasTest, GlyphIsRasterisedOnceIntoItsPage) {
    GlyphAtlas atlas;
    const std::uint32_t a = glyph_ids("A").front();
    auto first = atlas.glyph(fonts, face, a, 24.0f);
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(atlas.pages().size(), 1u);
    const AtlasPage& page = atlas.pages()[0];
    EXPECT_EQ(page.pixels.size(), std::size_t{page.size} * page.size);
    EXPECT_GT(first->size.x, 5u);
    EXPECT_GT(first->size.y, 10u);
    EXPECT_LT(first->offset.y, 0);  // the bitmap starts above the baseline

    unsigned covered = 0;
    for (std::uint32_t y = 0; y < first->size.y; ++y)
        for (std::uint32_t x = 0; x < first->size.x; ++x)
            covered += page.pixels[(first->origin.y + y) * page.size + first->origin.x + x] > 128;
    EXPECT_GT(covered, 20u);

    const std::uint64_t version = page.version;
    auto again = atlas.glyph(fonts, face, a, 24.0f);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->origin, first->origin);
    EXPECT_EQ(atlas.pages()[0].version, version);
    EXPECT_EQ(atlas.glyph_count(), 1u);
}

TEST_F(GlyphAtlasTest, SpaceTakesNoRoomAndSizesAreSeparateGlyphs) {
    GlyphAtlas atlas;
    auto space = atlas.glyph(fonts, face, glyph_ids(" ").front(), 24.0f);
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->size, glm::uvec2(0));
    EXPECT_TRUE(atlas.pages().empty());

    const std::uint32_t a = glyph_ids("a").front();
    auto small = atlas.glyph(fonts, face, a, 12.0f);
    auto large = atlas.glyph(fonts, face, a, 48.0f);
    ASSERT_TRUE(small && large);
    EXPECT_GT(large->size.y, small->size.y * 3);
}

TEST_F(GlyphAtlasTest, PackedGlyphsNeverOverlap) {
    GlyphAtlas atlas(256, 4);
    std::vector<AtlasGlyph> placed;
    for (float size : {14.0f, 22.0f, 37.0f})
        for (std::uint32_t id : glyph_ids("The quick brown fox jumps over the lazy dog 0123456789")) {
            auto g = atlas.glyph(fonts, face, id, size);
            ASSERT_TRUE(g.has_value());
            if (g->size.x > 0)
                placed.push_back(*g);
        }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& a = placed[i];
        EXPECT_LE(a.origin.x + a.size.x, atlas.page_size());
        EXPECT_LE(a.origin.y + a.size.y, atlas.page_size());
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph& b = placed[j];
            if (a.page != b.page || (a.origin == b.origin && a.size == b.size))
                continue;
            const bool apart = a.origin.x + a.size.x <= b.origin.x || b.origin.x + b.size.x <= a.origin.x ||
                               a.origin.y + a.size.y <= b.origin.y || b.origin.y + b.size.y <= a.origin.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST_F(GlyphAtlasTest, FullOrTooSmallAtlasAnswersWithErrors) {
    GlyphAtlas atlas(64, 1);
    const std::uint32_t w = glyph_ids("W").front();
    auto huge = atlas.glyph(fonts, face, w, 200.0f);
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error(), AtlasError::GlyphTooLarge);

    bool full = false;
    for (std::uint32_t id : glyph_ids("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        auto g = atlas.glyph(fonts, face, id, 30.0f);
        if (!g) {
            EXPECT_EQ(g.error(), AtlasError::AtlasFull);
            full = true;
        }
    }
    EXPECT_TRUE(full);
    EXPECT_EQ(atlas.pages().size(), 1u);

    EXPECT_EQ(atlas.glyph(fonts, 42, w, 12.0f).error(), AtlasError::UnknownFace);
    EXPECT_EQ(atlas.glyph(fonts, face, w, -1.0f).error(), AtlasError::RasterizeFailed);
}

// A full atlas does not remember the failure, so a reset (empty pages, raised page versions and generation) makes
// room for the same glyph; known glyphs stay bounded however many sizes are asked for.
TEST_F(GlyphAtlasTest, ResetMakesRoomAndTheGlyphMapStaysBounded) {
    GlyphAtlas atlas(64, 1);
    std::uint32_t refused = 0;
    for (std::uint32_t id : glyph_ids("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        if (!atlas.glyph(fonts, face, id, 30.0f)) {
            refused = id;
            break;
        }
    }
    ASSERT_NE(refused, 0u);
    const std::size_t known = atlas.glyph_count();
    EXPECT_EQ(atlas.glyph(fonts, face, refused, 30.0f).error(), AtlasError::AtlasFull);
    EXPECT_EQ(atlas.glyph_count(), known);

    const std::uint64_t version = atlas.pages()[0].version;
    EXPECT_EQ(atlas.generation(), 0u);
    atlas.reset();
    EXPECT_EQ(atlas.generation(), 1u);
    EXPECT_EQ(atlas.glyph_count(), 0u);
    EXPECT_GT(atlas.pages()[0].version, version);
    for (std::uint8_t p : atlas.pages()[0].pixels)
        ASSERT_EQ(p, 0);
    auto placed = atlas.glyph(fonts, face, refused, 30.0f);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->origin, glm::uvec2(1));

    // Blanks take no room, yet every size in 1/64 px steps is a glyph of its own: the map stops growing at its bound.
    atlas.reset();
    const std::uint32_t space = glyph_ids(" ").front();
    bool full = false;
    for (std::uint32_t step = 0; step < 4 * atlas.max_glyphs(); ++step) {
        auto g = atlas.glyph(fonts, face, space, 8.0f + static_cast<float>(step) / 64.0f);
        full = full || (!g && g.error() == AtlasError::AtlasFull);
    }
    EXPECT_TRUE(full);
    EXPECT_EQ(atlas.glyph_count(), atlas.max_glyphs());
}

// Where a glyph's ink lies across, in pixels from the pen: its coverage-weighted mean column (close to the true
// centre once a glyph spans many pixels).
double ink_centre_x(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    const AtlasPage& page = atlas.pages()[g.page];
    double weighted = 0.0, total = 0.0;
    for (std::uint32_t y = 0; y < g.size.y; ++y)
        for (std::uint32_t x = 0; x < g.size.x; ++x) {
            const double c = page.pixels[(g.origin.y + y) * page.size + g.origin.x + x];
            weighted += c * (g.offset.x + x + 0.5);
            total += c;
        }
    return weighted / total;
}

TEST_F(GlyphAtlasTest, EachSubpixelStepDrawsTheGlyphAQuarterPixelFurtherRight) {
    GlyphAtlas atlas;
    for (std::string_view letter : {"m", "o", "W"}) {
        SCOPED_TRACE(letter);
        const std::uint32_t id = glyph_ids(letter).front();
        auto first = atlas.glyph(fonts, face, id, 24.0f, 0);
        ASSERT_TRUE(first.has_value());
        const double centre = ink_centre_x(atlas, *first);
        for (std::uint32_t step = 1; step < kSubpixelSteps; ++step) {
            auto shifted = atlas.glyph(fonts, face, id, 24.0f, step);
            ASSERT_TRUE(shifted.has_value());
            EXPECT_NE(shifted->origin, first->origin);  // its own bitmap
            EXPECT_NEAR(ink_centre_x(atlas, *shifted) - centre, step / double(kSubpixelSteps), 0.06) << step;
        }
        // Steps wrap around: step 4 is step 0.
        EXPECT_EQ(atlas.glyph(fonts, face, id, 24.0f, kSubpixelSteps)->origin, first->origin);
    }
}

TEST(SubpixelTest, PenPositionSplitsIntoAWholePixelAndTheNearestStep) {
    struct Case {
        float x;
        float whole;
        std::uint32_t step;
    };
    for (const Case& c :
         {Case{0.0f, 0.0f, 0}, Case{0.2f, 0.0f, 1}, Case{0.5f, 0.0f, 2}, Case{0.74f, 0.0f, 3}, Case{0.9f, 1.0f, 0},
          Case{12.6f, 12.0f, 2}, Case{-0.25f, -1.0f, 3}, Case{-0.1f, 0.0f, 0}, Case{-3.37f, -4.0f, 3},
          Case{1e9f, 1e9f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
          Case{std::numeric_limits<float>::infinity(), 0.0f, 0},
          Case{-std::numeric_limits<float>::infinity(), 0.0f, 0}}) {
        const SubpixelPosition p = split_subpixel(c.x);
        EXPECT_EQ(p.whole, c.whole) << c.x;
        EXPECT_EQ(p.step, c.step) << c.x;
    }
}

}  // namespace
}  // namespace engine
