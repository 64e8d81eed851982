#include "engine/text/text_layout.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Widths within this of the limit still fit, so a width measured once lays the same text out on one line again.
constexpr float kFitTolerance = 0.01f;

struct LineBreakResult {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    // Ended by a forced break (or by the end of the text): justified text leaves such lines as they are.
    bool hard = false;
};

float sanitize_width(float max_width) {
    if (std::isnan(max_width))
        return std::numeric_limits<float>::infinity();
    return std::max(max_width, 0.0f);
}

float advance_of(const ShapedText& shaped, std::uint32_t begin, std::uint32_t end) {
    float width = 0.0f;
    for (std::uint32_t i = begin; i < end; ++i)
        width += shaped.clusters[i].advance;
    return width;
}

// The end of the line's content: clusters after it are white space or the forced break.
std::uint32_t content_end(const ShapedText& shaped, std::uint32_t begin, std::uint32_t end) {
    while (end > begin && shaped.clusters[end - 1].kind != ClusterKind::Visible)
        --end;
    return end;
}

std::vector<LineBreakResult> break_lines(const ShapedText& shaped, LineBreak linebreak, float max_width) {
    std::vector<LineBreakResult> lines;
    const auto n = static_cast<std::uint32_t>(shaped.clusters.size());
    const bool wraps = linebreak != LineBreak::NoWrap && std::isfinite(max_width);
    std::uint32_t start = 0;
    std::uint32_t last_break = 0;  // where the next line would start after a soft break; 0: none yet
    float width = 0.0f;
    bool ended_by_newline = false;

    std::uint32_t i = 0;
    while (i < n) {
        const ShapedCluster& c = shaped.clusters[i];
        if (c.kind == ClusterKind::Newline) {
            lines.push_back({start, i + 1, true});
            start = i + 1;
            last_break = 0;
            width = 0.0f;
            ended_by_newline = true;
            ++i;
            continue;
        }
        ended_by_newline = false;
        if (wraps && c.kind == ClusterKind::Visible && i > start && width + c.advance > max_width + kFitTolerance) {
            // At words, a line without a break opportunity that fits breaks before the cluster that overflows
            // it, so no word runs past the line (as CSS's overflow-wrap: anywhere).
            const std::uint32_t next = linebreak == LineBreak::WordBoundary && last_break > start ? last_break : i;
            lines.push_back({start, next, false});
            start = next;
            last_break = 0;
            width = advance_of(shaped, start, i);
            continue;  // the cluster is tried again on the new line
        }
        width += c.advance;
        if (linebreak == LineBreak::WordBoundary && c.word_break_after)
            last_break = i + 1;
        ++i;
    }
    if (start < n || ended_by_newline)
        lines.push_back({start, n, true});
    return lines;
}

struct LineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float gap = 0.0f;
};

LineMetrics line_metrics(const ShapedText& shaped, const LineBreakResult& line) {
    LineMetrics m;
    auto take = [&](std::uint32_t span) {
        const FaceMetrics& f = shaped.spans[span].metrics;
        m.ascent = std::max(m.ascent, f.ascent);
        m.descent = std::max(m.descent, f.descent);
        m.gap = std::max(m.gap, f.line_gap);
    };
    for (std::uint32_t i = line.begin; i < line.end; ++i)
        take(shaped.clusters[i].span);
    // An empty line after a forced break is as tall as the text that broke it.
    if (line.begin == line.end && line.begin > 0)
        take(shaped.clusters[line.begin - 1].span);
    return m;
}

}  // namespace

glm::vec2 measure_text(const ShapedText& shaped, LineBreak linebreak, float max_width) {
    glm::vec2 size{0.0f};
    for (const LineBreakResult& line : break_lines(shaped, linebreak, sanitize_width(max_width))) {
        const LineMetrics m = line_metrics(shaped, line);
        size.x = std::max(size.x, advance_of(shaped, line.begin, content_end(shaped, line.begin, line.end)));
        size.y += m.ascent + m.descent + m.gap;
    }
    return size;
}

LaidOutText layout_text(const ShapedText& shaped, const TextLayoutOptions& options) {
    const float max_width = sanitize_width(options.max_width);
    const std::vector<LineBreakResult> breaks = break_lines(shaped, options.linebreak, max_width);

    LaidOutText layout;
    layout.lines.reserve(breaks.size());
    float top = 0.0f;
    for (const LineBreakResult& line : breaks) {
        const LineMetrics m = line_metrics(shaped, line);
        TextLine out;
        out.top = top;
        out.height = m.ascent + m.descent + m.gap;
        out.baseline = top + m.gap * 0.5f + m.ascent;
        out.width = advance_of(shaped, line.begin, content_end(shaped, line.begin, line.end));
        out.first_cluster = line.begin;
        out.end_cluster = line.end;
        layout.lines.push_back(out);
        layout.size.x = std::max(layout.size.x, out.width);
        top += out.height;
    }
    layout.size.y = top;

    const float box_width = std::isfinite(max_width) ? max_width : layout.size.x;
    for (std::uint32_t l = 0; l < layout.lines.size(); ++l) {
        const TextLine& line = layout.lines[l];
        const std::uint32_t end = content_end(shaped, line.first_cluster, line.end_cluster);
        const float free = std::max(box_width - line.width, 0.0f);
        float x = 0.0f;
        float space_extra = 0.0f;
        switch (options.justify) {
            case Justify::Left:
                break;
            case Justify::Center:
                x = free * 0.5f;
                break;
            case Justify::Right:
                x = free;
                break;
            case Justify::Justified: {
                if (breaks[l].hard)
                    break;
                std::uint32_t spaces = 0;
                for (std::uint32_t i = line.first_cluster; i < end; ++i)
                    if (shaped.clusters[i].kind == ClusterKind::Space)
                        ++spaces;
                if (spaces > 0)
                    space_extra = free / static_cast<float>(spaces);
                break;
            }
        }

        for (std::uint32_t i = line.first_cluster; i < end; ++i) {
            const ShapedCluster& c = shaped.clusters[i];
            const float run_start = x;
            if (c.kind == ClusterKind::Visible) {
                float pen = x;
                for (std::uint32_t g = c.glyph_begin; g < c.glyph_end; ++g) {
                    const ShapedGlyph& glyph = shaped.glyphs[g];
                    const ShapedSpan& span = shaped.spans[c.span];
                    layout.glyphs.push_back(
                        LaidOutGlyph{glm::vec2(pen + glyph.offset.x, line.baseline - glyph.offset.y), glyph.glyph_id,
                                     glyph.face, span.font_size, c.span, l});
                    pen += glyph.x_advance;
                }
            }
            x += c.advance;
            if (c.kind == ClusterKind::Space)
                x += space_extra;

            if (!layout.runs.empty() && layout.runs.back().line == l && layout.runs.back().span == c.span) {
                layout.runs.back().max.x = x;
            } else {
                layout.runs.push_back(TextRunRect{c.span, l, glm::vec2(run_start, line.top),
                                                  glm::vec2(x, line.top + line.height), line.baseline});
            }
        }
    }
    return layout;
}

}  // namespace engine
