// Shaping and laying out text: measured widths, line breaks, justification and the runs of each span. Every case
// uses the embedded face only, so results do not depend on the fonts of the machine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/text/font_collection.hpp"
#include "engine/text/text_layout.hpp"
#include "engine/text/text_shaping.hpp"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    FontCollection fonts{FontCollectionOptions{.installed_fonts = false}};
    FaceId face = fonts.resolve(FontFamily::named("Comic Neue"), FontWeight::Normal, false);

    ShapedText shape(std::string_view text, float size = 20.0f) {
        const SpanInput span{text, face, size};
        auto shaped = shape_text(fonts, std::span<const SpanInput>(&span, 1));
        EXPECT_TRUE(shaped.has_value());
        return shaped ? *shaped : ShapedText{};
    }
    float width(std::string_view text, float size = 20.0f) {
        return measure_text(shape(text, size), LineBreak::NoWrap, std::numeric_limits<float>::infinity()).x;
    }

    // The text of each line, without the white space hanging at its end or the forced break.
    static std::vector<std::string> line_texts(std::string_view text, const ShapedText& shaped,
                                               const LaidOutText& layout) {
        std::vector<std::string> out;
        for (const TextLine& line : layout.lines) {
            std::uint32_t end = line.end_cluster;
            while (end > line.first_cluster && shaped.clusters[end - 1].kind != ClusterKind::Visible)
                --end;
            if (end == line.first_cluster) {
                out.emplace_back();
                continue;
            }
            const std::uint32_t from = shaped.clusters[line.first_cluster].byte_begin;
            const std::uint32_t to = shaped.clusters[end - 1].byte_end;
            out.emplace_back(text.substr(from, to - from));
        }
        return out;
    }
};

TEST_F(TextLayoutTest, WidthIsTheSumOfAdvancesAndScalesWithTheSize) {
    const float a = width("a");
    EXPECT_GT(a, 0.0f);
    EXPECT_NEAR(width("aaaa"), 4.0f * a, 0.05f);
    EXPECT_NEAR(width("aaaa", 40.0f), 2.0f * width("aaaa", 20.0f), 0.1f);
    EXPECT_NEAR(width("abc   "), width("abc"), 1e-4f);  // trailing white space hangs
    EXPECT_GT(width("   abc"), width("abc"));           // leading white space does not
}

TEST_F(TextLayoutTest, HeightIsOneLineOfTheFaceMetricsPerLine) {
    const FaceMetrics m = fonts.face(face).metrics(20.0f);
    const float line = m.ascent + m.descent + m.line_gap;
    EXPECT_GT(line, 20.0f * 0.9f);
    EXPECT_NEAR(measure_text(shape("Zoo"), LineBreak::NoWrap, 1000.0f).y, line, 1e-3f);
    EXPECT_NEAR(measure_text(shape("Zoo\nKeeper"), LineBreak::NoWrap, 1000.0f).y, 2.0f * line, 1e-3f);
}

TEST_F(TextLayoutTest, EmptyTextMeasuresNothing) {
    const ShapedText shaped = shape("");
    const LaidOutText layout = layout_text(shaped, {});
    EXPECT_EQ(layout.size, glm::vec2(0.0f));
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_TRUE(layout.runs.empty());
}

struct BreakCase {
    std::string_view text;
    LineBreak linebreak;
    std::string_view fits;  // the max width is the width of this text
    std::vector<std::string> lines;
};

TEST_F(TextLayoutTest, LinesBreakAsTheModeAllows) {
    const std::vector<BreakCase> cases = {
        {"alpha beta gamma", LineBreak::WordBoundary, "alpha beta", {"alpha beta", "gamma"}},
        {"aa aa aa", LineBreak::WordBoundary, "aa a", {"aa", "aa", "aa"}},
        // A word wider than the line breaks where it overflows, and only where no word break fits.
        {"aaaaaaaa bb", LineBreak::WordBoundary, "aaa", {"aaa", "aaa", "aa", "bb"}},
        {"aa aaaaaaaa", LineBreak::WordBoundary, "aaaaa", {"aa", "aaaaa", "aaa"}},
        {"aa   aa", LineBreak::WordBoundary, "aa", {"aa", "aa"}},
        {"well-known", LineBreak::WordBoundary, "well-kn", {"well-", "known"}},
        {"abcdefgh", LineBreak::AnyCharacter, "abc", {"abc", "def", "gh"}},
        {"ab cd", LineBreak::AnyCharacter, "ab c", {"ab c", "d"}},
        {"alpha beta", LineBreak::NoWrap, "a", {"alpha beta"}},
        {"a\nb", LineBreak::NoWrap, "a", {"a", "b"}},
        {"a\n\nb", LineBreak::WordBoundary, "abc", {"a", "", "b"}},
        {"a\r\nb", LineBreak::WordBoundary, "abc", {"a", "b"}},
        {"a\n", LineBreak::WordBoundary, "abc", {"a", ""}},
        {"alpha beta\ngamma", LineBreak::WordBoundary, "alpha beta", {"alpha beta", "gamma"}},
    };
    for (const BreakCase& c : cases) {
        const ShapedText shaped = shape(c.text);
        const LaidOutText layout = layout_text(shaped, TextLayoutOptions{Justify::Left, c.linebreak, width(c.fits)});
        EXPECT_EQ(line_texts(c.text, shaped, layout), c.lines) << "text: " << c.text;
        EXPECT_NEAR(layout.size.y, measure_text(shaped, c.linebreak, width(c.fits)).y, 1e-3f) << c.text;
    }
}

TEST_F(TextLayoutTest, OddWidthsAreSanitised) {
    const ShapedText shaped = shape("alpha beta");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(layout_text(shaped, {Justify::Left, LineBreak::WordBoundary, nan}).lines.size(), 1u);
    // A negative width is 0: no word fits, so every character takes a line of its own.
    EXPECT_EQ(layout_text(shaped, {Justify::Left, LineBreak::WordBoundary, -5.0f}).lines.size(), 9u);
    EXPECT_EQ(layout_text(shaped, {Justify::Left, LineBreak::AnyCharacter, 0.0f}).lines.size(), 9u);
}

TEST_F(TextLayoutTest, JustificationPlacesEachLineInTheBox) {
    const ShapedText shaped = shape("aa bb");
    const float text_width = width("aa bb");
    const float box = text_width + 40.0f;
    struct Case {
        Justify justify;
        float left;
    };
    const Case cases[] = {{Justify::Left, 0.0f},
                          {Justify::Center, 20.0f},
                          {Justify::Right, 40.0f},
                          {Justify::Justified, 0.0f}};  // a last line stays at the start
    for (const Case& c : cases) {
        const LaidOutText layout = layout_text(shaped, {c.justify, LineBreak::WordBoundary, box});
        ASSERT_EQ(layout.runs.size(), 1u);
        EXPECT_NEAR(layout.runs[0].min.x, c.left, 1e-3f) << static_cast<int>(c.justify);
        EXPECT_NEAR(layout.runs[0].max.x - layout.runs[0].min.x, text_width, 1e-3f);
    }
}

TEST_F(TextLayoutTest, JustifiedLinesFillTheBoxExceptTheLast) {
    const std::string text = "aa bb cc dd ee";
    const ShapedText shaped = shape(text);
    const float box = width("aa bb cc") + 1.0f;
    const LaidOutText layout = layout_text(shaped, {Justify::Justified, LineBreak::WordBoundary, box});
    ASSERT_EQ(line_texts(text, shaped, layout), (std::vector<std::string>{"aa bb cc", "dd ee"}));
    ASSERT_EQ(layout.runs.size(), 2u);
    EXPECT_NEAR(layout.runs[0].max.x, box, 1e-3f);
    EXPECT_NEAR(layout.runs[1].max.x, width("dd ee"), 1e-3f);
    // The widened spaces move the last word's glyphs to the right edge.
    const LaidOutGlyph& last_of_first_line = layout.glyphs[5];
    EXPECT_EQ(last_of_first_line.line, 0u);
    EXPECT_NEAR(last_of_first_line.position.x, box - width("c"), 0.05f);
}

TEST_F(TextLayoutTest, SpansGiveRunsWithTheirIndexOnEveryLine) {
    const SpanInput spans[] = {{"Hello ", face, 16.0f}, {"big world", face, 32.0f}, {"", face, 12.0f}};
    auto shaped = shape_text(fonts, spans);
    ASSERT_TRUE(shaped.has_value());
    const float box = measure_text(*shaped, LineBreak::NoWrap, 1e9f).x - 1.0f;  // "world" moves down
    const LaidOutText layout = layout_text(*shaped, {Justify::Left, LineBreak::WordBoundary, box});
    ASSERT_EQ(layout.lines.size(), 2u);
    ASSERT_EQ(layout.runs.size(), 3u);
    EXPECT_EQ(layout.runs[0].span, 0u);
    EXPECT_EQ(layout.runs[1].span, 1u);
    EXPECT_EQ(layout.runs[2].span, 1u);
    EXPECT_EQ(layout.runs[0].line, 0u);
    EXPECT_EQ(layout.runs[1].line, 0u);
    EXPECT_EQ(layout.runs[2].line, 1u);
    EXPECT_NEAR(layout.runs[0].max.x, layout.runs[1].min.x, 1e-4f);
    // The larger span sets the line's height and shared baseline.
    const FaceMetrics big = fonts.face(face).metrics(32.0f);
    EXPECT_NEAR(layout.lines[0].height, big.ascent + big.descent + big.line_gap, 1e-3f);
    EXPECT_FLOAT_EQ(layout.runs[0].baseline, layout.runs[1].baseline);
    EXPECT_NEAR(layout.runs[2].min.y, layout.lines[0].height, 1e-3f);
    for (const LaidOutGlyph& glyph : layout.glyphs)
        EXPECT_EQ(glyph.font_size, glyph.span == 0 ? 16.0f : 32.0f);
    EXPECT_EQ(layout.glyphs.size(), std::string("Hellobigworld").size());
}

TEST_F(TextLayoutTest, BadInputIsAnErrorNotACrash) {
    const float sizes[] = {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           kMaxFontSize * 2.0f};
    for (float size : sizes) {
        const SpanInput span{"abc", face, size};
        auto shaped = shape_text(fonts, std::span<const SpanInput>(&span, 1));
        ASSERT_FALSE(shaped.has_value()) << size;
        EXPECT_EQ(shaped.error(), TextError::InvalidFontSize);
    }
    const SpanInput unknown{"abc", 999, 12.0f};
    EXPECT_EQ(shape_text(fonts, std::span<const SpanInput>(&unknown, 1)).error(), TextError::UnknownFace);

    // Malformed UTF-8 becomes replacement characters.
    const ShapedText shaped = shape(
        "a\xff\xfe"
        "b");
    EXPECT_FALSE(shaped.clusters.empty());
    EXPECT_GT(layout_text(shaped, {}).size.x, 0.0f);
}

}  // namespace
}  // namespace engine
