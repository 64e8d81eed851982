// Per-character fallback: characters a span's face lacks are shaped in an installed face that has them (found
// through fontconfig), so a span becomes runs that each name their face, and nothing is drawn as a missing-glyph box
// while some face has the character.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/font_collection.hpp"
#include "engine/text/text_layout.hpp"
#include "engine/text/text_shaping.hpp"
#include "testing/logging/log_capture.hpp"

namespace engine {
namespace {

struct RunCase {
    std::string_view text;
    // Per run: its bytes, and whether it is in the span's own face.
    std::vector<std::pair<std::string_view, bool>> runs;
};

class TextFallbackTest : public ::testing::Test {
protected:
    FontCollection fonts;
    FaceId sans = fonts.resolve(FontFamily::named("Liberation Sans"), FontWeight::Normal, false);

    ShapedText shape(std::string_view text, FaceId face) {
        const SpanInput span{text, face, 20.0f};
        auto shaped = shape_text(fonts, std::span<const SpanInput>(&span, 1));
        EXPECT_TRUE(shaped.has_value());
        return shaped ? *shaped : ShapedText{};
    }
};

TEST_F(TextFallbackTest, FallbackFaceHasTheCharacter) {
    ASSERT_EQ(fonts.face(sans).family(), "Liberation Sans");
    for (char32_t c : {U'\u2713', U'\u4E2D', U'\u6587', U'a'}) {
        const auto face = fonts.fallback_face(c, FontWeight::Normal, false);
        ASSERT_TRUE(face.has_value()) << static_cast<std::uint32_t>(c);
        EXPECT_TRUE(fonts.face(*face).has_char(c));
    }
    // The face found for one ideograph serves the next without another query.
    EXPECT_EQ(fonts.fallback_face(U'\u4E2D', FontWeight::Normal, false),
              fonts.fallback_face(U'\u6587', FontWeight::Bold, false));
    // A private-use character no face has.
    EXPECT_EQ(fonts.fallback_face(U'\U0010FFFD', FontWeight::Normal, false), std::nullopt);
}

TEST_F(TextFallbackTest, CharactersNoFaceHasStopCostingQueriesPastTheLimit) {
    kelvane_testing::logging::LogCapture logs;
    const auto check = fonts.fallback_face(U'\u2713', FontWeight::Normal, false);
    ASSERT_TRUE(check.has_value());
    // Private-use characters of plane 15, which no installed face has.
    for (char32_t c = 0xF0000; c < 0xF0000 + FontCollection::kMaxFallbackQueries + 10; ++c)
        EXPECT_EQ(fonts.fallback_face(c, FontWeight::Normal, false), std::nullopt);
    EXPECT_EQ(logs.count("too many characters asked a fallback face; only faces already loaded are tried"), 1u);
    // Faces already found still serve.
    EXPECT_EQ(fonts.fallback_face(U'\u2714', FontWeight::Normal, false), check);
}

TEST_F(TextFallbackTest, SpansSplitIntoRunsThatNameTheirFaces) {
    const std::vector<RunCase> cases = {
        {"plain", {{"plain", true}}},
        {"ok \u2713 \u4E2D\u6587 done",
         {{"ok ", true}, {"\u2713", false}, {" ", true}, {"\u4E2D\u6587", false}, {" done", true}}},
        // A variation selector and a combining mark stay with the character before them.
        {"\u4E2D\uFE0F\u0301x", {{"\u4E2D\uFE0F\u0301", false}, {"x", true}}},
        {"\u2713\n\u2713", {{"\u2713\n\u2713", false}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ShapedText shaped = shape(c.text, sans);
        ASSERT_EQ(shaped.runs.size(), c.runs.size());
        // A line break has no glyph in any face; it is never drawn.
        std::vector<bool> drawn(shaped.glyphs.size(), true);
        for (const ShapedCluster& cluster : shaped.clusters)
            for (std::uint32_t g = cluster.glyph_begin; g < cluster.glyph_end; ++g)
                drawn[g] = cluster.kind != ClusterKind::Newline;
        std::uint32_t byte = 0;
        for (std::size_t r = 0; r < shaped.runs.size(); ++r) {
            const ShapedRun& run = shaped.runs[r];
            const FontFace& face = fonts.face(run.face);
            std::printf("run \"%.*s\": %s\n", static_cast<int>(run.byte_end - run.byte_begin),
                        c.text.data() + run.byte_begin, face.family().c_str());
            EXPECT_EQ(c.text.substr(run.byte_begin, run.byte_end - run.byte_begin), c.runs[r].first);
            EXPECT_EQ(run.face == sans, c.runs[r].second) << face.family();
            EXPECT_EQ(run.byte_begin, byte);
            byte = run.byte_end;
            for (std::uint32_t g = run.glyph_begin; g < run.glyph_end; ++g) {
                EXPECT_EQ(shaped.glyphs[g].face, run.face);
                EXPECT_TRUE(!drawn[g] || shaped.glyphs[g].glyph_id != 0u) << "a missing-glyph box in " << face.family();
            }
        }
        EXPECT_EQ(byte, c.text.size());
    }
    // Laid out, the glyphs keep their run's face.
    const ShapedText shaped = shape("a\u2713", sans);
    const LaidOutText laid = layout_text(shaped, TextLayoutOptions{});
    ASSERT_EQ(laid.glyphs.size(), 2u);
    EXPECT_EQ(laid.glyphs[0].face, sans);
    EXPECT_EQ(laid.glyphs[1].face, shaped.runs[1].face);
    EXPECT_NE(laid.glyphs[1].face, sans);
}

TEST(TextFallbackWithoutInstalledFontsTest, CharactersNoFaceHasStayInTheSpansFace) {
    FontCollection fonts(FontCollectionOptions{.installed_fonts = false});
    const FaceId comic = fonts.resolve(FontFamily::named("Comic Neue"), FontWeight::Normal, false);
    const std::string text = "a\u2713\xff";
    const SpanInput span{text, comic, 16.0f};
    auto shaped = shape_text(fonts, std::span<const SpanInput>(&span, 1));
    ASSERT_TRUE(shaped.has_value());
    ASSERT_EQ(shaped->runs.size(), 1u);
    EXPECT_EQ(shaped->runs[0].face, comic);
    EXPECT_EQ(shaped->runs[0].byte_end, text.size());
    EXPECT_EQ(fonts.face_count(), 1u);
}

}  // namespace
}  // namespace engine
