#include "engine/text/text_shaping.hpp"

#include <hb.h>

#include <cmath>
#include <memory>

namespace engine {

namespace {

// The code point starting at `i` (advancing `i`); U+FFFD for a malformed sequence.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return U'\uFFFD';
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

bool is_breaking_space(char32_t c) {
    return c == U' ' || c == U'\t' || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u205F' || c == U'\u3000';
}

ClusterKind classify(std::string_view text) {
    if (text == "\n" || text == "\r\n" || text == "\r" || text == "\u2028" || text == "\u2029")
        return ClusterKind::Newline;
    std::size_t i = 0;
    while (i < text.size())
        if (!is_breaking_space(next_code_point(text, i)))
            return ClusterKind::Visible;
    return text.empty() ? ClusterKind::Visible : ClusterKind::Space;
}

// Characters that take the face of the character before them: controls, joiners and marks of direction, variation
// selectors and combining marks (a base and its marks shape together).
bool follows_previous_face(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xE0100 && c <= 0xE01EF);
}

struct FaceRun {
    FaceId face = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Splits a span's text into runs of the face each character is drawn in.
std::vector<FaceRun> face_runs(FontCollection& fonts, std::string_view text, FaceId primary) {
    const FontFace& own = fonts.face(primary);
    const FontWeight weight = own.weight();
    const bool italic = own.italic();
    std::vector<FaceRun> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t begin = i;
        const char32_t c = next_code_point(text, i);
        const FaceId current = runs.empty() ? primary : runs.back().face;
        FaceId face = current;
        if (!follows_previous_face(c)) {
            if (fonts.face(primary).has_char(c))
                face = primary;
            else if (current != primary && fonts.face(current).has_char(c))
                face = current;
            else
                face = fonts.fallback_face(c, weight, italic).value_or(primary);
        }
        if (!runs.empty() && runs.back().face == face)
            runs.back().end = i;
        else
            runs.push_back(FaceRun{face, begin, i});
    }
    return runs;
}

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// Texts longer than this are refused rather than handed to HarfBuzz, whose lengths are `int`.
constexpr std::size_t kMaxSpanBytes = std::size_t{1} << 30;

}  // namespace

std::string_view to_string(TextError error) {
    switch (error) {
        case TextError::InvalidFontSize:
            return "the font size is not a positive number within the limit";
        case TextError::UnknownFace:
            return "the face is not in the font collection";
        case TextError::TextTooLong:
            return "the text is too long";
    }
    return "unknown text error";
}

tl::expected<ShapedText, TextError> shape_text(FontCollection& fonts, std::span<const SpanInput> spans) {
    for (const SpanInput& span : spans) {
        if (!std::isfinite(span.font_size) || span.font_size <= 0.0f || span.font_size > kMaxFontSize)
            return tl::unexpected(TextError::InvalidFontSize);
        if (span.face >= fonts.face_count())
            return tl::unexpected(TextError::UnknownFace);
        if (span.text.size() > kMaxSpanBytes)
            return tl::unexpected(TextError::TextTooLong);
    }

    ShapedText out;
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    for (std::uint32_t s = 0; s < spans.size(); ++s) {
        const SpanInput& span = spans[s];
        const FontFace& face = fonts.face(span.face);
        out.spans.push_back(ShapedSpan{span.face, span.font_size, face.metrics(span.font_size)});
        if (span.text.empty())
            continue;

        const std::size_t first_cluster = out.clusters.size();
        const int length = static_cast<int>(span.text.size());
        const int scale = static_cast<int>(std::lround(span.font_size * 64.0f));
        for (const FaceRun& run : face_runs(fonts, span.text, span.face)) {
            hb_font_t* font = fonts.face(run.face).hb_font();
            hb_buffer_t* buf = buffer.get();
            hb_buffer_clear_contents(buf);
            // The whole text goes in as context; clusters are byte offsets into it.
            hb_buffer_add_utf8(buf, span.text.data(), length, static_cast<unsigned>(run.begin),
                               static_cast<int>(run.end - run.begin));
            // Lines are laid out left to right; clusters then come in text order.
            hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
            hb_buffer_guess_segment_properties(buf);
            hb_font_set_scale(font, scale, scale);
            hb_shape(font, buf, nullptr, 0);

            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
            const auto run_first_glyph = static_cast<std::uint32_t>(out.glyphs.size());
            for (unsigned g = 0; g < count; ++g) {
                const auto glyph_index = static_cast<std::uint32_t>(out.glyphs.size());
                out.glyphs.push_back(ShapedGlyph{info[g].codepoint, run.face,
                                                 static_cast<float>(pos[g].x_advance) / 64.0f,
                                                 glm::vec2(static_cast<float>(pos[g].x_offset) / 64.0f,
                                                           static_cast<float>(pos[g].y_offset) / 64.0f)});
                if (g == 0 || info[g].cluster != info[g - 1].cluster) {
                    ShapedCluster cluster;
                    cluster.span = s;
                    cluster.glyph_begin = glyph_index;
                    cluster.byte_begin = info[g].cluster;
                    out.clusters.push_back(cluster);
                }
                ShapedCluster& cluster = out.clusters.back();
                cluster.glyph_end = glyph_index + 1;
                cluster.advance += out.glyphs.back().x_advance;
            }
            out.runs.push_back(ShapedRun{s, run.face, static_cast<std::uint32_t>(run.begin),
                                         static_cast<std::uint32_t>(run.end), run_first_glyph,
                                         static_cast<std::uint32_t>(out.glyphs.size())});
        }

        // Byte ranges, kinds and break opportunities, now that every cluster's start is known.
        for (std::size_t c = first_cluster; c < out.clusters.size(); ++c) {
            ShapedCluster& cluster = out.clusters[c];
            cluster.byte_end = c + 1 < out.clusters.size() ? out.clusters[c + 1].byte_begin
                                                           : static_cast<std::uint32_t>(span.text.size());
            if (cluster.byte_end < cluster.byte_begin)
                cluster.byte_end = cluster.byte_begin;
            const std::string_view text = span.text.substr(cluster.byte_begin, cluster.byte_end - cluster.byte_begin);
            cluster.kind = classify(text);
            // "\r\n" may arrive as two clusters: the "\r" then takes no room and the "\n" breaks.
            if (text == "\r" && cluster.byte_end < span.text.size() && span.text[cluster.byte_end] == '\n')
                cluster.kind = ClusterKind::Space;
            if (cluster.kind == ClusterKind::Newline || text == "\r")
                cluster.advance = 0.0f;
            cluster.word_break_after =
                cluster.kind == ClusterKind::Space ||
                (text == "-" && c > first_cluster && out.clusters[c - 1].kind == ClusterKind::Visible);
        }
    }
    return out;
}

}  // namespace engine
