// Text on nodes: measured node sizes, wrapping inside the node, span runs, shaping only when the text changes,
// glyphs placed on the target's pixels, and text placed again after a full glyph atlas is emptied.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/ui/tests/ui_test_app.hpp"
#include "engine/ui/ui_text.hpp"
#include "testing/logging/log_capture.hpp"

namespace engine {
namespace {

using ui_test::UiTestApp;
using ui_test::xywh;

const std::string kLongText =
    "Kelvane could not load the required game files.\n\nPlace the Kelvane executable in the installation folder, "
    "next to the three archives. Then start Kelvane again.";

TEST(TextNodeTest, AutoSizedNodeTakesTheMeasuredSizeAtEveryScale) {
    glm::vec2 logical_at_1;
    for (float scale : {1.0f, 2.0f}) {
        UiTestApp app({800, 600}, scale);
        Node n;
        n.position_type = PositionType::Absolute;
        n.padding = UiRect::all(Val::px(4));
        Entity e = app.world().spawn(n, Text::single("Zoo keeper", TextFont{FontFamily::sans_serif(), 24.0f}));
        app.update();
        const auto* info = app.world().get<TextLayoutInfo>(e);
        ASSERT_NE(info, nullptr);
        const ComputedNode& computed = *app.world().get<ComputedNode>(e);
        EXPECT_GT(info->size.x, 50.0f);
        EXPECT_GT(info->size.y, 24.0f);
        EXPECT_NEAR(computed.size.x, (info->size.x + 8.0f) * scale, 0.01f);
        EXPECT_NEAR(computed.size.y, (info->size.y + 8.0f) * scale, 0.01f);
        if (scale == 1.0f)
            logical_at_1 = info->size;
        // Shaped at twice the pixel size, the text keeps its logical size (up to rounding of advances).
        EXPECT_NEAR(info->size.x, logical_at_1.x, 0.5f);
        EXPECT_NEAR(info->size.y, logical_at_1.y, 0.01f);
        EXPECT_FALSE(info->glyphs.empty());
    }
}

TEST(TextNodeTest, TextWrapsInsideANodeSpanningTheWindow) {
    UiTestApp app;
    Node n;
    n.position_type = PositionType::Absolute;
    n.left = Val::px(32);
    n.right = Val::px(32);
    n.top = Val::px(32);
    Entity e = app.world().spawn(
        n, Text::single(kLongText, TextFont{FontFamily::sans_serif(), 24.0f}, Color::srgba(1.0f, 1.0f, 0.0f, 1.0f)));
    app.update();
    const glm::vec4 rect = xywh(app.rect(e));
    EXPECT_EQ(glm::vec2(rect.x, rect.y), glm::vec2(32, 32));
    EXPECT_EQ(rect.z, 736.0f);
    const auto* info = app.world().get<TextLayoutInfo>(e);
    ASSERT_NE(info, nullptr);
    std::uint32_t lines = 0;
    for (const TextRunRect& run : info->runs) {
        lines = std::max(lines, run.line + 1);
        EXPECT_LE(run.max.x, 736.0f + 0.01f);
    }
    EXPECT_GE(lines, 4u);  // two forced breaks, an empty line and at least one wrap
    EXPECT_NEAR(rect.w, info->size.y, 0.01f);
    for (const PositionedGlyph& g : info->glyphs) {
        EXPECT_GE(g.position.x, -2.0f);
        EXPECT_LE(g.position.x + static_cast<float>(g.atlas.size.x), 736.0f + 2.0f);
    }
}

TEST(TextNodeTest, SpansInTwoFontsGiveRunsWithTheirIndex) {
    UiTestApp app;
    Node n;
    n.position_type = PositionType::Absolute;
    Text text;
    text.spans.push_back(TextSpan{.text = "Comic ", .font = TextFont{FontFamily::named("Comic Neue"), 20.0f}});
    text.spans.push_back(TextSpan{.text = "Sans", .font = TextFont{FontFamily::sans_serif(), 20.0f, FontWeight::Bold}});
    Entity e = app.world().spawn(n, text);
    app.update();
    const auto* info = app.world().get<TextLayoutInfo>(e);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->runs.size(), 2u);
    EXPECT_EQ(info->runs[0].span, 0u);
    EXPECT_EQ(info->runs[1].span, 1u);
    EXPECT_NEAR(info->runs[0].max.x, info->runs[1].min.x, 1e-3f);
    std::size_t comic = 0, sans = 0;
    for (const PositionedGlyph& g : info->glyphs)
        (g.span == 0 ? comic : sans)++;
    EXPECT_EQ(comic, 5u);
    EXPECT_EQ(sans, 4u);
    const auto& cache = *app.world().get<TextMeasureCache>(e);
    const FontCollection& fonts = app.world().resource<FontCollection>();
    EXPECT_EQ(fonts.face(cache.shaped.spans[0].face).family(), "Comic Neue");
    EXPECT_NE(fonts.face(cache.shaped.spans[1].face).family(), "Comic Neue");
    EXPECT_EQ(fonts.face(cache.shaped.spans[1].face).weight(), FontWeight::Bold);
}

TEST(TextNodeTest, ShapingHappensOnlyWhenTheTextChanges) {
    UiTestApp app;
    Node parent_style;
    parent_style.width = Val::px(400);
    parent_style.flex_direction = FlexDirection::Column;
    Entity parent = app.world().spawn(parent_style);
    Entity e = app.world().spawn(Node{}, Text::single(kLongText), ChildOf(parent));
    app.update();
    const std::uint64_t generation = app.world().get<TextMeasureCache>(e)->generation;
    const std::size_t lines_at_400 = app.world().get<TextLayoutInfo>(e)->runs.back().line;
    app.update(2);
    EXPECT_EQ(app.world().get<TextMeasureCache>(e)->generation, generation);

    // A narrower parent breaks the lines again without shaping again.
    parent_style.width = Val::px(200);
    app.world().get_mut<Node>(parent).set(parent_style);
    app.update();
    EXPECT_EQ(app.world().get<TextMeasureCache>(e)->generation, generation);
    EXPECT_GT(app.world().get<TextLayoutInfo>(e)->runs.back().line, lines_at_400);
    EXPECT_EQ(app.world().get<ComputedNode>(e)->size.x, 200.0f);

    app.world().get_mut<Text>(e).set(Text::single("Short"));
    app.update();
    EXPECT_EQ(app.world().get<TextMeasureCache>(e)->generation, generation + 1);
    EXPECT_EQ(app.world().get<TextLayoutInfo>(e)->runs.size(), 1u);

    // Binding the sans-serif family elsewhere shapes the text again in the new face.
    ASSERT_TRUE(
        app.world().resource_mut<FontCollection>().write().bind_generic(GenericFamily::SansSerif, "Comic Neue"));
    app.update();
    const TextMeasureCache& cache = *app.world().get<TextMeasureCache>(e);
    EXPECT_EQ(cache.generation, generation + 2);
    EXPECT_EQ(app.world().resource<FontCollection>().face(cache.shaped.spans[0].face).family(), "Comic Neue");
}

TEST(TextNodeTest, EmptyTextAndBadSizesLeaveAnEmptyNode) {
    kelvane_testing::logging::LogCapture logs;
    UiTestApp app;
    Node n;
    n.position_type = PositionType::Absolute;
    Entity empty = app.world().spawn(n, Text::single(""));
    Text bad;
    bad.spans.push_back(TextSpan{.text = "nan", .font = TextFont{FontFamily::sans_serif(), std::nanf("")}});
    bad.spans.push_back(TextSpan{.text = "ok", .font = TextFont{FontFamily::sans_serif(), 16.0f}});
    bad.spans.push_back(TextSpan{.text = "huge", .font = TextFont{FontFamily::sans_serif(), 1e9f}});
    Entity partly = app.world().spawn(n, bad);
    app.update();
    EXPECT_EQ(app.world().get<ComputedNode>(empty)->size, glm::vec2(0.0f));
    const auto* info = app.world().get<TextLayoutInfo>(partly);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->runs.size(), 1u);
    EXPECT_EQ(info->runs[0].span, 1u);
    EXPECT_EQ(logs.count("text span has an invalid font size; it is left out"), 2u);
}

TEST(TextNodeTest, RemovingTheTextRemovesItsLayout) {
    UiTestApp app;
    Entity e = app.world().spawn(Node{}, Text::single("gone soon"));
    app.update();
    ASSERT_NE(app.world().get<TextLayoutInfo>(e), nullptr);
    app.world().remove<Text>(e);
    app.update(2);
    EXPECT_EQ(app.world().get<TextLayoutInfo>(e), nullptr);
    EXPECT_EQ(app.world().get<TextMeasureCache>(e), nullptr);
    EXPECT_EQ(app.world().get<ComputedNode>(e)->size.x, 0.0f);
}

// Bitmaps land on whole pixels of the target wherever the node lies, the pen's fraction going into the glyph's
// sub-pixel step; moving the node by part of a pixel places the glyphs again.
TEST(TextNodeTest, GlyphsLandOnWholeTargetPixelsAtSubpixelSteps) {
    UiTestApp app;
    Node n;
    n.position_type = PositionType::Absolute;
    n.left = Val::px(10.3f);
    n.top = Val::px(20.6f);
    Entity e = app.world().spawn(n, Text::single("iiiiiiiiiiii", TextFont{FontFamily::sans_serif(), 11.0f}));
    app.update();
    const auto whole_on_target = [&](const TextLayoutInfo& info) {
        const glm::vec2 corner = app.rect(e).min;
        std::set<std::pair<std::uint32_t, std::uint32_t>> bitmaps;
        for (const PositionedGlyph& g : info.glyphs) {
            const glm::vec2 at = corner + g.position;
            EXPECT_NEAR(at.x, std::round(at.x), 1e-3f);
            EXPECT_NEAR(at.y, std::round(at.y), 1e-3f);
            bitmaps.emplace(g.atlas.origin.x, g.atlas.origin.y);
        }
        return bitmaps.size();
    };
    const auto* info = app.world().get<TextLayoutInfo>(e);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->glyphs.size(), 12u);
    // An "i" is about 2.4 px wide at 11 px, so a dozen of them use more than one of the sub-pixel bitmaps.
    EXPECT_GT(whole_on_target(*info), 1u);

    n.left = Val::px(10.55f);
    app.world().get_mut<Node>(e).set(n);
    app.update();
    info = app.world().get<TextLayoutInfo>(e);
    EXPECT_NEAR(info->pixel_phase.x, 0.55f, 1e-4f);
    whole_on_target(*info);
}

// A full atlas is emptied once in a frame and the text placed before that is placed again, so ordinary text keeps
// all its glyphs next to text that overflows the atlas on its own; what still does not fit is left out with one
// warning a frame, and the atlas is not emptied again while nothing asks for new glyphs.
TEST(TextNodeTest, FullAtlasIsResetAndTextPlacesItsGlyphsAgain) {
    kelvane_testing::logging::LogCapture logs;
    UiTestApp app;
    app.world().insert_resource(GlyphAtlas(192, 1));
    const GlyphAtlas& atlas = app.world().resource<GlyphAtlas>();
    Node n;
    n.position_type = PositionType::Absolute;
    const TextFont big{FontFamily::sans_serif(), 48.0f};
    const auto drawn_in_full = [&](Entity e) {
        const auto* info = app.world().get<TextLayoutInfo>(e);
        if (!info || info->glyphs.size() != 7 || info->atlas_generation != atlas.generation())
            return false;
        // Every glyph's rectangle holds its ink, not a blank left by the reset.
        for (const PositionedGlyph& g : info->glyphs) {
            const AtlasPage& page = atlas.pages().at(g.atlas.page);
            int inked = 0;
            for (std::uint32_t y = 0; y < g.atlas.size.y; ++y)
                for (std::uint32_t x = 0; x < g.atlas.size.x; ++x)
                    inked += page.pixels[std::size_t{g.atlas.origin.y + y} * page.size + g.atlas.origin.x + x] > 0;
            if (inked == 0)
                return false;
        }
        return true;
    };

    Entity hello = app.world().spawn(n, Text::single("Hello Wg", big));
    app.update();
    ASSERT_TRUE(drawn_in_full(hello));
    EXPECT_EQ(atlas.generation(), 0u);

    Entity flood = app.world().spawn(n, Text::single("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", big));
    app.update();
    EXPECT_EQ(atlas.generation(), 1u);
    EXPECT_TRUE(drawn_in_full(hello));
    EXPECT_LT(app.world().get<TextLayoutInfo>(flood)->glyphs.size(), 52u);
    EXPECT_EQ(logs.count("glyphs could not be placed in the atlas; they are not drawn"), 1u);
    app.update(3);
    EXPECT_EQ(atlas.generation(), 1u);
    EXPECT_EQ(logs.count("glyphs could not be placed in the atlas; they are not drawn"), 1u);

    // Once the flood is gone, new text in the full atlas empties it again and draws in full, as does the old text.
    app.world().despawn(flood);
    Entity again = app.world().spawn(n, Text::single("Hello Wg", TextFont{FontFamily::sans_serif(), 47.0f}));
    app.update();
    EXPECT_EQ(atlas.generation(), 2u);
    EXPECT_TRUE(drawn_in_full(again));
    EXPECT_TRUE(drawn_in_full(hello));
    EXPECT_LE(atlas.glyph_count(), atlas.max_glyphs());
}

}  // namespace
}  // namespace engine
