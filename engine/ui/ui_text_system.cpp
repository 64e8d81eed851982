#include "engine/ui/ui_text_system.hpp"

#include <cmath>

#include "engine/log/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::ui";
}  // namespace

void shape_text_nodes(TextShapeNodes nodes, Query<Entity, With<TextMeasureCache>, Without<Text>> orphans,
                      ResMut<FontCollection> fonts, Commands commands) {
    for (Entity e : orphans)
        commands.entity(e).remove<TextMeasureCache, TextLayoutInfo>();

    for (auto [entity, text, layout, info, cache] : nodes) {
        const LineBreak linebreak = layout ? layout->linebreak : LineBreak::WordBoundary;
        const float scale = info->scale_factor;
        // A changed font collection (a family bound or a font added) may change any text's faces.
        const bool stale = !cache || text.is_changed() || fonts.is_changed() || cache->scale_factor != scale ||
                           cache->linebreak != linebreak;
        if (!stale)
            continue;

        // Keeps each span's index even when a span cannot be shaped, so runs still name the right span.
        std::vector<SpanInput> spans;
        spans.reserve(text->spans.size());
        for (std::size_t i = 0; i < text->spans.size(); ++i) {
            const TextSpan& span = text->spans[i];
            const float size = span.font.font_size * scale;
            const FaceId face =
                fonts.bypass_change_detection().resolve(span.font.family, span.font.weight, span.font.italic);
            if (!std::isfinite(size) || size <= 0.0f || size > kMaxFontSize) {
                log::warn(kTarget, "text span has an invalid font size; it is left out",
                          {{"entity", fmt::format("{}", entity)},
                           {"span", i},
                           {"font_size_px", static_cast<double>(span.font.font_size)}});
                spans.push_back(SpanInput{std::string_view(), face, 1.0f});
                continue;
            }
            spans.push_back(SpanInput{span.text, face, size});
        }
        auto shaped = shape_text(fonts.bypass_change_detection(), spans);
        TextMeasureCache fresh;
        fresh.linebreak = linebreak;
        fresh.scale_factor = scale;
        if (shaped) {
            fresh.shaped = std::move(*shaped);
        } else {
            log::warn(kTarget, "text could not be shaped",
                      {{"entity", fmt::format("{}", entity)}, {"reason", to_string(shaped.error())}});
        }
        if (cache) {
            fresh.generation = cache->generation + 1;
            cache.set(std::move(fresh));
        } else {
            commands.entity(entity).insert(std::move(fresh));
        }
    }
}

void layout_text_glyphs(TextGlyphNodes nodes, Res<FontCollection> fonts, ResMut<GlyphAtlas> atlas, Commands commands,
                        Local<TextGlyphScratch> scratch) {
    for (auto [entity, computed, cache, layout, transform, info] : nodes) {
        const float box_width = std::max(computed.content_box_size().x, 0.0f);
        const Justify justify = layout ? layout->justify : Justify::Left;
        // Glyphs are placed on the target's pixel grid, which only an unrotated, unscaled node shares.
        glm::vec2 phase(0.0f);
        if (transform && transform->matrix == glm::mat2(1.0f)) {
            const glm::vec2 corner = transform->translation - computed.size * 0.5f + computed.border.min_inset() +
                                     computed.padding.min_inset();
            phase = corner - glm::floor(corner);
        }
        if (info && !cache.is_changed() && info->box_width == box_width && info->justify == justify &&
            info->pixel_phase == phase)
            continue;

        const LaidOutText laid = layout_text(cache->shaped, TextLayoutOptions{justify, cache->linebreak, box_width});
        TextLayoutInfo out;
        out.size = laid.size * computed.inverse_scale_factor;
        out.runs = laid.runs;
        out.box_width = box_width;
        out.justify = justify;
        out.pixel_phase = phase;
        for (const ShapedSpan& span : cache->shaped.spans)
            out.span_metrics.push_back(span.metrics);
        out.glyphs.reserve(laid.glyphs.size());
        for (const LaidOutGlyph& glyph : laid.glyphs) {
            // The pen on the target: a whole row for the baseline, a whole column plus a sub-pixel step across.
            const glm::vec2 pen = phase + glyph.position;
            const SubpixelPosition x = split_subpixel(pen.x);
            auto placed =
                atlas.bypass_change_detection().glyph(fonts.get(), glyph.face, glyph.glyph_id, glyph.font_size, x.step);
            if (!placed) {
                if (!scratch->warned_atlas)
                    log::warn(kTarget, "glyph could not be placed in the atlas; it is not drawn",
                              {{"entity", fmt::format("{}", entity)}, {"reason", to_string(placed.error())}});
                scratch->warned_atlas = true;
                continue;
            }
            if (placed->size.x == 0 || placed->size.y == 0)
                continue;
            // Bitmaps start on whole pixels of the target so glyphs stay sharp.
            const glm::vec2 corner = glm::vec2(x.whole, std::round(pen.y)) + glm::vec2(placed->offset);
            out.glyphs.push_back(PositionedGlyph{corner - phase, *placed, glyph.span});
        }
        atlas.set_changed();
        if (info)
            info.set(std::move(out));
        else
            commands.entity(entity).insert(std::move(out));
    }
}

}  // namespace engine
