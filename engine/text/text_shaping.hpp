// Shaping: a block of spans, each with its face and size, turned into glyphs grouped in clusters (the smallest
// pieces a line may be broken between), with the break opportunities of each cluster. Characters a span's face
// lacks are shaped in a fallback face that has them, so a span may become several runs. Shaping is the costly step
// of text; its result is kept and laid out again whenever only the available width changes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <tl/expected.hpp>

#include "engine/text/font_collection.hpp"
#include "engine/text/font_types.hpp"

namespace engine {

// One span as shaping takes it: UTF-8 text (invalid sequences become U+FFFD), a face and a size in physical
// pixels.
struct SpanInput {
    std::string_view text;
    FaceId face = 0;
    float font_size = 16.0f;
};

enum class TextError {
    InvalidFontSize,  // a size that is not a number, not above zero or above kMaxFontSize
    UnknownFace,      // a face the font collection never handed out
    TextTooLong,      // a span beyond a gigabyte
};

std::string_view to_string(TextError error);

struct ShapedGlyph {
    std::uint32_t glyph_id = 0;
    // The span's face, or the fallback face of its run.
    FaceId face = 0;
    float x_advance = 0.0f;
    // Offset from the pen position, y up, in pixels.
    glm::vec2 offset{0.0f};
};

enum class ClusterKind : std::uint8_t {
    Visible,
    Space,    // white space that may end a line and hangs past its end
    Newline,  // a forced line break ("\n", "\r\n" or "\r"); takes no room
};

struct ShapedCluster {
    std::uint32_t span = 0;
    std::uint32_t glyph_begin = 0;
    std::uint32_t glyph_end = 0;
    // Bytes of the span's text this cluster stands for.
    std::uint32_t byte_begin = 0;
    std::uint32_t byte_end = 0;
    float advance = 0.0f;
    ClusterKind kind = ClusterKind::Visible;
    // A line may be broken after this cluster when breaking at words (after white space and hyphens).
    bool word_break_after = false;
};

struct ShapedSpan {
    FaceId face = 0;
    float font_size = 0.0f;
    // The span's own face's; lines are as tall as these whatever fallback faces draw.
    FaceMetrics metrics;
};

// Consecutive characters of one span shaped in one face: the span's own, or a fallback face that has characters
// the span's face lacks. Runs come in text order.
struct ShapedRun {
    std::uint32_t span = 0;
    FaceId face = 0;
    // Bytes of the span's text.
    std::uint32_t byte_begin = 0;
    std::uint32_t byte_end = 0;
    std::uint32_t glyph_begin = 0;
    std::uint32_t glyph_end = 0;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    std::vector<ShapedCluster> clusters;
    std::vector<ShapedSpan> spans;
    std::vector<ShapedRun> runs;
};

// Shapes every span left to right with HarfBuzz, each character in the span's face when it has the character,
// else in the face of the run before it when that one has it, else in the collection's fallback face for it (the
// span's face when none has it: the face's missing-glyph box is drawn). Controls, joiners, variation selectors
// and combining marks stay in the run before them. Empty spans are kept (they give no clusters or runs).
tl::expected<ShapedText, TextError> shape_text(FontCollection& fonts, std::span<const SpanInput> spans);

}  // namespace engine
