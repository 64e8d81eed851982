// Text drawn off-screen on the Vulkan device (lavapipe in CI): the ink of a line at sizes from 9 to 48 px in both
// polarities against the figures a browser gives for the same line in the same face, glyphs placed at sub-pixel
// offsets, and characters the chosen face lacks drawn from fallback faces. Captures are kept as PNGs in
// ui_render_test_output/ beside the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/text/font_collection.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/tests/offscreen_ui.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_plugin.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_text.hpp"

namespace engine {
namespace {

using TextRender = OffscreenUi;

// Mean coverage over a box as the stored sRGB values show it: 0 where the background is, 1 where the text colour
// is. The browser figures are measured the same way.
double mean_ink(const Image& image, int x0, int y0, int w, int h, double text_grey, double background_grey) {
    double total = 0.0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const auto p = image.pixel_rgba8(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            const double grey = (p[0] + p[1] + p[2]) / 3.0;
            total += (grey - background_grey) / (text_grey - background_grey);
        }
    return total / (w * h);
}

nlohmann::json browser_figures() {
    std::ifstream in(KELVANE_BROWSER_TEXT_INK);
    return nlohmann::json::parse(in, nullptr, false);
}

// The same line as the browser drew, in the same face, at every size in each polarity: the ink of each box is
// within 10% of the browser's.
TEST(TextRenderTest, InkMatchesTheBrowserAtEverySizeInBothPolarities) {
    const nlohmann::json figures = browser_figures();
    ASSERT_FALSE(figures.is_discarded()) << KELVANE_BROWSER_TEXT_INK;
    const std::string family = figures["family"];
    const std::string line = figures["text"];

    for (const auto& [polarity, colours] : figures["polarities"].items()) {
        SCOPED_TRACE(polarity);
        const int text_grey = colours["text"];
        const int background_grey = colours["background"];
        TextRender ui(figures["page"][0], figures["page"][1]);
        if (!ui.has_device())
            GTEST_SKIP() << "no Vulkan device";
        ASSERT_TRUE(FontCollection().has_family(family)) << family << " is not installed";
        const auto grey = [](int v) { return Color::srgb_u8(v, v, v); };
        Entity page = ui.world().spawn(TextRender::at(0, 0, figures["page"][0], figures["page"][1]),
                                       UiTargetCamera{ui.camera}, BackgroundColor{grey(background_grey)});
        for (const auto& c : figures["cases"]) {
            if (c["polarity"] != polarity)
                continue;
            const auto& box = c["box"];
            ui.world().spawn(
                TextRender::at(box[0], box[1], box[2], box[3]), ChildOf(page),
                Text::single(line, TextFont{FontFamily::named(family), c["font_size"].get<float>()}, grey(text_grey)));
        }
        std::optional<Image> shot = ui.capture("TextRenderTest.Ink." + polarity);
        ASSERT_TRUE(shot.has_value());

        for (const auto& c : figures["cases"]) {
            if (c["polarity"] != polarity)
                continue;
            const auto& box = c["box"];
            const double browser = c["ink"];
            const double ours = mean_ink(*shot, box[0], box[1], box[2], box[3], text_grey, background_grey);
            std::printf("%s %5.1f px: ink %.4f, browser %.4f, ratio %.3f\n", polarity.c_str(),
                        c["font_size"].get<double>(), ours, browser, ours / browser);
            EXPECT_NEAR(ours / browser, 1.0, 0.10) << c["font_size"] << " px";
        }
        EXPECT_EQ(ui.world().resource<RenderDiagnostics>().validation_errors(), 0u);
    }
}

// Glyphs drawn at the sub-pixel offsets their advances give put their ink in the same columns as the browser's: at
// 11 px "rn" keeps its gap instead of closing into "m", as glyphs snapped to whole pixels do (their columns differ
// from the browser's by about 30% of the line's ink, against about 10% here).
TEST(TextRenderTest, GlyphsPutTheirInkInTheBrowsersColumns) {
    const nlohmann::json figures = browser_figures();
    ASSERT_FALSE(figures.is_discarded()) << KELVANE_BROWSER_TEXT_INK;
    const nlohmann::json& placement = figures["placement"];
    const auto& colours = figures["polarities"][placement["polarity"].get<std::string>()];
    const int text_grey = colours["text"];
    const int background_grey = colours["background"];
    TextRender ui(figures["page"][0], figures["page"][1]);
    if (!ui.has_device())
        GTEST_SKIP() << "no Vulkan device";
    const auto grey = [](int v) { return Color::srgb_u8(v, v, v); };
    Entity page = ui.world().spawn(TextRender::at(0, 0, figures["page"][0], figures["page"][1]),
                                   UiTargetCamera{ui.camera}, BackgroundColor{grey(background_grey)});
    const auto& box = placement["box"];
    ui.world().spawn(TextRender::at(box[0], box[1], box[2], box[3]), ChildOf(page),
                     Text::single(placement["text"],
                                  TextFont{FontFamily::named(figures["family"]), placement["font_size"].get<float>()},
                                  grey(text_grey)));
    std::optional<Image> shot = ui.capture("TextRenderTest.Placement");
    ASSERT_TRUE(shot.has_value());

    double difference = 0.0, browser_total = 0.0;
    const auto& columns = placement["columns"];
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const double browser = columns[i];
        const double ours =
            mean_ink(*shot, int(box[0]) + i, box[1], 1, box[3], text_grey, background_grey) * box[3].get<double>();
        difference += std::abs(ours - browser);
        browser_total += browser;
    }
    std::printf("column ink differs from the browser's by %.3f of the line's ink\n", difference / browser_total);
    EXPECT_LT(difference / browser_total, 0.18);
}

// A check mark and two ideographs, which the chosen face lacks, come from fallback faces: the shaped runs name
// them, and each glyph puts ink where its bitmap lies, each its own shape rather than one missing-glyph box.
TEST(TextRenderTest, CharactersTheFaceLacksAreDrawnFromFallbackFaces) {
    TextRender ui(320, 80);
    if (!ui.has_device())
        GTEST_SKIP() << "no Vulkan device";
    const std::string line = "Done \u2713 \u4E2D\u6587";
    Entity text = ui.world().spawn(TextRender::at(16, 16, 288, 48), UiTargetCamera{ui.camera},
                                   Text::single(line, TextFont{FontFamily::named("Liberation Sans"), 32.0f}));
    std::optional<Image> shot = ui.capture("TextRenderTest.Fallback");
    ASSERT_TRUE(shot.has_value());

    const FontCollection& fonts = ui.world().resource<FontCollection>();
    const TextMeasureCache* cache = ui.world().get<TextMeasureCache>(text);
    ASSERT_NE(cache, nullptr);
    std::vector<std::string> families;
    for (const ShapedRun& run : cache->shaped.runs) {
        families.push_back(fonts.face(run.face).family());
        std::printf("run \"%s\": %s\n", line.substr(run.byte_begin, run.byte_end - run.byte_begin).c_str(),
                    families.back().c_str());
    }
    ASSERT_EQ(families.size(), 4u);  // "Done ", the check mark, " ", the ideographs
    EXPECT_EQ(families[0], "Liberation Sans");
    EXPECT_NE(families[1], "Liberation Sans");
    EXPECT_NE(families[3], "Liberation Sans");
    EXPECT_TRUE(fonts.face(cache->shaped.runs[1].face).has_char(U'\u2713'));
    EXPECT_TRUE(fonts.face(cache->shaped.runs[3].face).has_char(U'\u4E2D'));

    // D, o, n, e, the check mark and the two ideographs; spaces have no bitmap.
    const TextLayoutInfo* info = ui.world().get<TextLayoutInfo>(text);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->glyphs.size(), 7u);
    for (std::size_t i = 4; i < 7; ++i) {
        const PositionedGlyph& g = info->glyphs[i];
        const glm::ivec2 corner = glm::ivec2(16, 16) + glm::ivec2(g.position);
        int inked = 0;
        for (std::uint32_t y = 0; y < g.atlas.size.y; ++y)
            for (std::uint32_t x = 0; x < g.atlas.size.x; ++x)
                inked += shot->pixel_rgba8(corner.x + x, corner.y + y)[0] > 128;
        EXPECT_GT(inked, 40) << "glyph " << i;
    }
    EXPECT_NE(info->glyphs[4].atlas.size, info->glyphs[5].atlas.size);
    EXPECT_NE(info->glyphs[5].atlas.origin, info->glyphs[6].atlas.origin);
    EXPECT_EQ(ui.world().resource<RenderDiagnostics>().validation_errors(), 0u);
}

}  // namespace
}  // namespace engine
