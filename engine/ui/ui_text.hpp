// Text on UI nodes: a block of spans, each with its font, colour and underline, laid out inside the node's content
// box. Shaping happens when the text, its fonts or the scale change; line breaking again when the node's width
// changes; drawing reads the glyphs from TextLayoutInfo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/color.hpp"
#include "engine/text/font_types.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/text/text_layout.hpp"
#include "engine/text/text_shaping.hpp"

namespace engine {

struct TextFont {
    FontFamily family = FontFamily::sans_serif();
    // Logical pixels.
    float font_size = 20.0f;
    FontWeight weight = FontWeight::Normal;
    bool italic = false;
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct TextShadow {
    // Logical pixels, y down.
    glm::vec2 offset{4.0f, 4.0f};
    Color color = Color::srgba(0.0f, 0.0f, 0.0f, 0.75f);
    friend bool operator==(const TextShadow&, const TextShadow&) = default;
};

struct TextSpan {
    std::string text;
    TextFont font;
    Color color = Color::WHITE;
    bool underline = false;
    std::optional<TextShadow> shadow = std::nullopt;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The text of a node: its spans in reading order.
struct Text {
    std::vector<TextSpan> spans;

    static Text single(std::string text, TextFont font = {}, Color color = Color::WHITE) {
        return Text{{TextSpan{std::move(text), std::move(font), color, false, std::nullopt}}};
    }
    friend bool operator==(const Text&, const Text&) = default;
};

// How the lines of a node's text are broken and aligned within its content box.
struct TextLayout {
    Justify justify = Justify::Left;
    LineBreak linebreak = LineBreak::WordBoundary;
    friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

// A glyph ready to draw: where its bitmap goes (physical pixels from the content box's top-left corner; a whole
// pixel of the target when the node is neither rotated nor scaled) and where it lies in the glyph atlas (drawn at
// the sub-pixel step its pen position needs).
struct PositionedGlyph {
    glm::vec2 position{0.0f};
    AtlasGlyph atlas;
    std::uint32_t span = 0;
    friend bool operator==(const PositionedGlyph&, const PositionedGlyph&) = default;
};

// The laid-out text of a node. Computed after layout.
struct TextLayoutInfo {
    // The measured size of the text, in logical pixels.
    glm::vec2 size{0.0f};
    std::vector<PositionedGlyph> glyphs;
    // The room each span takes on each line, physical pixels from the content box's top-left corner.
    std::vector<TextRunRect> runs;
    // Underline placement of each span at its size, physical pixels below the baseline.
    std::vector<FaceMetrics> span_metrics;
    // The content width (physical pixels) and justification the lines were broken and aligned for.
    float box_width = 0.0f;
    Justify justify = Justify::Left;
    // Where the content box's top-left corner lay on the target when the glyphs were placed, within its pixel.
    glm::vec2 pixel_phase{0.0f};
    // The glyph atlas generation the glyphs were placed under; after the atlas is reset they are placed again.
    std::uint64_t atlas_generation = 0;
};

// Kept on text nodes by the text systems: the shaped spans and what they were shaped from, so unchanged text is
// never shaped again.
struct TextMeasureCache {
    ShapedText shaped;
    LineBreak linebreak = LineBreak::WordBoundary;
    float scale_factor = 0.0f;
    std::uint64_t generation = 0;
};

}  // namespace engine
