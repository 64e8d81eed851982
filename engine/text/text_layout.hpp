// Laying shaped text out in lines: breaking (none, at words, at any character), justification, and the measured
// size, glyph positions and per-span run rectangles that drawing and hit-testing use. All in physical pixels,
// from the top-left corner of the text box.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/text/text_shaping.hpp"

namespace engine {

enum class Justify : std::uint8_t { Left, Center, Right, Justified };

enum class LineBreak : std::uint8_t {
    NoWrap,        // only forced breaks
    WordBoundary,  // after white space and hyphens; a word wider than the line breaks where it overflows
    AnyCharacter,  // between any two clusters
};

struct TextLayoutOptions {
    Justify justify = Justify::Left;
    LineBreak linebreak = LineBreak::WordBoundary;
    // Lines wrap at this width and are aligned within it; when unbounded they are aligned within the widest line.
    // Not-a-number counts as unbounded, a negative width as 0.
    float max_width = std::numeric_limits<float>::infinity();
};

// A glyph to draw: its pen position on the baseline.
struct LaidOutGlyph {
    glm::vec2 position{0.0f};
    std::uint32_t glyph_id = 0;
    FaceId face = 0;
    float font_size = 0.0f;
    std::uint32_t span = 0;
    std::uint32_t line = 0;
};

// The room one span takes on one line (white space hanging at the line's end excluded).
struct TextRunRect {
    std::uint32_t span = 0;
    std::uint32_t line = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float baseline = 0.0f;
};

struct TextLine {
    float top = 0.0f;
    float height = 0.0f;
    float baseline = 0.0f;
    // Without white space hanging at the end.
    float width = 0.0f;
    // Clusters [first_cluster, end_cluster) of the shaped text.
    std::uint32_t first_cluster = 0;
    std::uint32_t end_cluster = 0;
};

struct LaidOutText {
    // Width of the widest line and height of all lines.
    glm::vec2 size{0.0f};
    std::vector<TextLine> lines;
    std::vector<LaidOutGlyph> glyphs;
    std::vector<TextRunRect> runs;
};

LaidOutText layout_text(const ShapedText& shaped, const TextLayoutOptions& options);

// The size layout_text would give, without placing glyphs; what node layout asks while it tries widths.
glm::vec2 measure_text(const ShapedText& shaped, LineBreak linebreak, float max_width);

}  // namespace engine
