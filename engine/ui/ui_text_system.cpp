#include "engine/ui/ui_text_system.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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

void layout_text_glyphs(TextGlyphNodes nodes, Res<FontCollection> fonts, ResMut<GlyphAtlas> atlas, Commands commands) {
    GlyphAtlas& glyphs = atlas.bypass_change_detection();
    // One reset a frame at most: text that overflows the atlas on its own would otherwise reset it every frame.
    bool reset = false;
    std::size_t missing = 0;
    std::string_view missing_reason;
    bool placed_any = false;

    const auto lay_out = [&](const ComputedNode& computed, const TextMeasureCache& cache, const TextLayout* layout,
                             glm::vec2 phase, float box_width) {
        const Justify justify = layout ? layout->justify : Justify::Left;
        const LaidOutText laid = layout_text(cache.shaped, TextLayoutOptions{justify, cache.linebreak, box_width});
        TextLayoutInfo out;
        out.size = laid.size * computed.inverse_scale_factor;
        out.runs = laid.runs;
        out.box_width = box_width;
        out.justify = justify;
        out.pixel_phase = phase;
        for (const ShapedSpan& span : cache.shaped.spans)
            out.span_metrics.push_back(span.metrics);
        // Places every glyph; false when the atlas filled and was reset, leaving the glyphs placed so far in
        // emptied pages.
        const auto place_all = [&] {
            out.glyphs.clear();
            out.glyphs.reserve(laid.glyphs.size());
            for (const LaidOutGlyph& glyph : laid.glyphs) {
                // The pen on the target: a whole row for the baseline, a whole column plus a sub-pixel step across.
                const glm::vec2 pen = phase + glyph.position;
                const SubpixelPosition x = split_subpixel(pen.x);
                auto placed = glyphs.glyph(fonts.get(), glyph.face, glyph.glyph_id, glyph.font_size, x.step);
                if (!placed && placed.error() == AtlasError::AtlasFull && !reset) {
                    log::info(kTarget, "glyph atlas is full; it is emptied and text places its glyphs again",
                              {{"glyphs", glyphs.glyph_count()}, {"pages", glyphs.pages().size()}});
                    glyphs.reset();
                    reset = true;
                    return false;
                }
                if (!placed) {
                    ++missing;
                    missing_reason = to_string(placed.error());
                    continue;
                }
                if (placed->size.x == 0 || placed->size.y == 0)
                    continue;
                // Bitmaps start on whole pixels of the target so glyphs stay sharp.
                const glm::vec2 corner = glm::vec2(x.whole, std::round(pen.y)) + glm::vec2(placed->offset);
                out.glyphs.push_back(PositionedGlyph{corner - phase, *placed, glyph.span});
            }
            return true;
        };
        if (!place_all())
            return std::optional<TextLayoutInfo>();
        out.atlas_generation = glyphs.generation();
        placed_any = true;
        return std::optional<TextLayoutInfo>(std::move(out));
    };
    const auto store = [&](Entity entity, auto& info, TextLayoutInfo out) {
        if (info)
            info.set(std::move(out));
        else
            commands.entity(entity).insert(std::move(out));
    };
    const auto pixel_phase = [](const ComputedNode& computed, const UiGlobalTransform* transform) {
        // Glyphs are placed on the target's pixel grid, which only an unrotated, unscaled node shares.
        glm::vec2 phase(0.0f);
        if (transform && transform->matrix == glm::mat2(1.0f)) {
            const glm::vec2 corner = transform->translation - computed.size * 0.5f + computed.border.min_inset() +
                                     computed.padding.min_inset();
            phase = corner - glm::floor(corner);
        }
        return phase;
    };

    for (auto [entity, computed, cache, layout, transform, info] : nodes) {
        const float box_width = std::max(computed.content_box_size().x, 0.0f);
        const Justify justify = layout ? layout->justify : Justify::Left;
        const glm::vec2 phase = pixel_phase(computed, transform);
        if (info && !cache.is_changed() && info->box_width == box_width && info->justify == justify &&
            info->pixel_phase == phase && info->atlas_generation == glyphs.generation())
            continue;
        auto out = lay_out(computed, *cache, layout, phase, box_width);
        if (!out)
            break;
        store(entity, info, std::move(*out));
    }

    // After a reset every node places its glyphs again, those with the fewest first: when text overflows the atlas
    // on its own, it is that text which goes without, not the ordinary text beside it.
    if (reset) {
        std::vector<std::pair<std::size_t, Entity>> order;
        for (auto [entity, computed, cache, layout, transform, info] : nodes)
            order.emplace_back(cache->shaped.glyphs.size(), entity);
        std::sort(order.begin(), order.end());
        for (const auto& [count, entity] : order) {
            auto item = nodes.get(entity);
            if (!item)
                continue;
            auto& [e, computed, cache, layout, transform, info] = *item;
            const glm::vec2 phase = pixel_phase(computed, transform);
            if (auto out = lay_out(computed, *cache, layout, phase, std::max(computed.content_box_size().x, 0.0f)))
                store(entity, info, std::move(*out));
        }
    }
    if (placed_any)
        atlas.set_changed();
    if (missing > 0)
        log::warn(kTarget, "glyphs could not be placed in the atlas; they are not drawn",
                  {{"glyphs", missing}, {"reason", missing_reason}});
}

}  // namespace engine
