#include "engine/ui/ui_extraction.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/color.hpp"

namespace engine {

namespace {

glm::vec4 linear(const Color& c) {
    return c.to_linear();
}

UiQuad make_quad(Entity camera, const UiGlobalTransform& t, glm::vec2 min, glm::vec2 max, std::optional<Rect> clip) {
    UiQuad q;
    q.camera = camera;
    q.corners = {t.transform_point(min), t.transform_point({max.x, min.y}), t.transform_point(max),
                 t.transform_point({min.x, max.y})};
    q.size = max - min;
    q.clip = clip;
    return q;
}

float resolve_radius(Val v, float scale, float smaller_side) {
    float r = 0.0f;
    if (v.kind == Val::Kind::Px)
        r = v.value * scale;
    if (v.kind == Val::Kind::Percent)
        r = v.value / 100.0f * smaller_side;
    if (!std::isfinite(r))
        r = 0.0f;
    return std::clamp(r, 0.0f, smaller_side * 0.5f);
}

void append_image(std::vector<UiQuad>& out, Entity camera, const UiGlobalTransform& t, glm::vec2 half, float scale,
                  std::optional<Rect> clip, const ImageNode& image, const Assets<Image>* images) {
    if (!images)
        return;
    const Image* loaded = images->get(image.image.id());
    if (!loaded || loaded->width() == 0 || loaded->height() == 0)
        return;
    const glm::vec2 dims(static_cast<float>(loaded->width()), static_cast<float>(loaded->height()));
    const Rect source = image.rect ? Rect::from_corners(image.rect->min, image.rect->max) : Rect{glm::vec2(0.0f), dims};
    if (source.is_empty())
        return;
    const glm::vec2 uv0 = source.min / dims;
    const glm::vec2 uv1 = source.max / dims;
    // Flips mirror the sampled coordinates within the source rectangle.
    const auto flip = [&](glm::vec2 uv) {
        if (image.flip_x)
            uv.x = uv0.x + uv1.x - uv.x;
        if (image.flip_y)
            uv.y = uv0.y + uv1.y - uv.y;
        return uv;
    };
    const auto add = [&](glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max) {
        if (max.x - min.x <= 0.0f || max.y - min.y <= 0.0f)
            return;
        UiQuad q = make_quad(camera, t, min, max, clip);
        q.mode = UiQuadMode::Image;
        q.texture = UiTextureRef{UiTextureRef::Kind::Image, image.image.id(), 0};
        q.color = linear(image.color);
        q.uv_min = flip(uv_min);
        q.uv_max = flip(uv_max);
        out.push_back(q);
    };

    if (image.image_mode.kind == NodeImageMode::Kind::Stretch) {
        add(-half, half, uv0, uv1);
        return;
    }
    // Nine slices: corners keep their size (times the UI scale, at most the corner scale limit), the edges and
    // the centre stretch. Insets that do not fit are shrunk together.
    const TextureSlicer& slicer = image.image_mode.slicer;
    const glm::vec2 size = source.size();
    const auto inset = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
    glm::vec2 lo(inset(slicer.border.left), inset(slicer.border.top));
    glm::vec2 hi(inset(slicer.border.right), inset(slicer.border.bottom));
    for (int a = 0; a < 2; ++a) {
        if (lo[a] + hi[a] > size[a]) {
            const float k = size[a] / (lo[a] + hi[a]);
            lo[a] *= k;
            hi[a] *= k;
        }
    }
    float corner_scale = std::min(scale, std::isfinite(slicer.max_corner_scale) ? slicer.max_corner_scale : 1.0f);
    if (!(corner_scale > 0.0f))
        corner_scale = 1.0f;
    glm::vec2 dest_lo = lo * corner_scale;
    glm::vec2 dest_hi = hi * corner_scale;
    for (int a = 0; a < 2; ++a) {
        const float room = half[a] * 2.0f;
        if (dest_lo[a] + dest_hi[a] > room && dest_lo[a] + dest_hi[a] > 0.0f) {
            const float k = room / (dest_lo[a] + dest_hi[a]);
            dest_lo[a] *= k;
            dest_hi[a] *= k;
        }
    }
    const float xs[4] = {-half.x, -half.x + dest_lo.x, half.x - dest_hi.x, half.x};
    const float ys[4] = {-half.y, -half.y + dest_lo.y, half.y - dest_hi.y, half.y};
    const float us[4] = {uv0.x, uv0.x + lo.x / dims.x, uv1.x - hi.x / dims.x, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + lo.y / dims.y, uv1.y - hi.y / dims.y, uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            add({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
}

void append_text(std::vector<UiQuad>& out, Entity camera, const UiGlobalTransform& t, glm::vec2 origin, float scale,
                 std::optional<Rect> clip, const TextLayoutInfo& info, const Text& text, std::uint32_t page_size) {
    const float page = static_cast<float>(std::max<std::uint32_t>(page_size, 1));
    const auto glyph_quad = [&](const PositionedGlyph& g, glm::vec2 offset, const Color& color) {
        const glm::vec2 min = origin + g.position + offset;
        UiQuad q = make_quad(camera, t, min, min + glm::vec2(g.atlas.size), clip);
        q.mode = UiQuadMode::Glyph;
        q.texture = UiTextureRef{UiTextureRef::Kind::AtlasPage, AssetId<Image>(), g.atlas.page};
        q.uv_min = glm::vec2(g.atlas.origin) / page;
        q.uv_max = glm::vec2(g.atlas.origin + g.atlas.size) / page;
        q.color = linear(color);
        out.push_back(q);
    };
    // Shadows under every glyph first, then the glyphs, then underlines.
    for (const PositionedGlyph& g : info.glyphs) {
        if (g.span >= text.spans.size() || !text.spans[g.span].shadow)
            continue;
        const TextShadow& shadow = *text.spans[g.span].shadow;
        glyph_quad(g, shadow.offset * scale, shadow.color);
    }
    for (const PositionedGlyph& g : info.glyphs)
        if (g.span < text.spans.size())
            glyph_quad(g, glm::vec2(0.0f), text.spans[g.span].color);
    for (const TextRunRect& run : info.runs) {
        if (run.span >= text.spans.size() || run.span >= info.span_metrics.size() || !text.spans[run.span].underline)
            continue;
        const FaceMetrics& m = info.span_metrics[run.span];
        const glm::vec2 min = origin + glm::vec2(run.min.x, run.baseline + m.underline_offset);
        const glm::vec2 max = min + glm::vec2(run.max.x - run.min.x, m.underline_thickness);
        if (max.x <= min.x)
            continue;
        UiQuad q = make_quad(camera, t, min, max, clip);
        q.color = linear(text.spans[run.span].color);
        out.push_back(q);
    }
}

}  // namespace

void append_node_quads(std::vector<UiQuad>& out, Entity camera, const ComputedNode& node,
                       const UiGlobalTransform& transform, std::optional<Rect> clip, const BackgroundColor* background,
                       const BorderColor* border_color, const BorderRadius* radius, const ImageNode* image,
                       const Assets<Image>* images, const TextLayoutInfo* text_info, const Text* text,
                       std::uint32_t atlas_page_size) {
    if (node.size.x <= 0.0f || node.size.y <= 0.0f)
        return;
    const glm::vec2 half = node.size * 0.5f;
    const float scale = node.inverse_scale_factor > 0.0f ? 1.0f / node.inverse_scale_factor : 1.0f;
    glm::vec4 radii(0.0f);
    if (radius) {
        const float side = std::min(node.size.x, node.size.y);
        radii = glm::vec4(resolve_radius(radius->top_left, scale, side), resolve_radius(radius->top_right, scale, side),
                          resolve_radius(radius->bottom_right, scale, side),
                          resolve_radius(radius->bottom_left, scale, side));
    }

    if (background && background->color.alpha > 0.0f) {
        UiQuad q = make_quad(camera, transform, -half, half, clip);
        q.mode = UiQuadMode::Rect;
        q.color = linear(background->color);
        q.radius = radii;
        out.push_back(q);
    }
    const BorderRect& b = node.border;
    if (border_color && border_color->color.alpha > 0.0f && (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0)) {
        UiQuad q = make_quad(camera, transform, -half, half, clip);
        q.mode = UiQuadMode::Border;
        q.color = linear(border_color->color);
        q.radius = radii;
        q.border = glm::vec4(b.left, b.top, b.right, b.bottom);
        out.push_back(q);
    }
    if (image)
        append_image(out, camera, transform, half, scale, clip, *image, images);
    if (text_info && text) {
        const glm::vec2 origin = -half + node.border.min_inset() + node.padding.min_inset();
        append_text(out, camera, transform, origin, scale, clip, *text_info, *text, atlas_page_size);
    }
}

void extract_ui_quads(Extract<UiDrawNodes> nodes, Res<MainWorld> main, ResMut<ExtractedUiQuads> out,
                      ResMut<ExtractedGlyphPages> pages) {
    std::vector<UiQuad>& quads = out.bypass_change_detection().quads;
    quads.clear();
    const World& world = *main->world;
    const auto* stack = world.get_resource<UiStack>();
    const auto* images = world.get_resource<Assets<Image>>();
    const auto* atlas = world.get_resource<GlyphAtlas>();
    const std::uint32_t page_size = atlas ? atlas->page_size() : 1;
    if (stack) {
        for (Entity e : stack->nodes) {
            auto item = nodes.get(e);
            if (!item)
                continue;
            const auto& [computed, transform, target, visibility, clip, background, border, radius, image, info, text] =
                *item;
            if (!target.camera || (visibility && !visibility->visible))
                continue;
            std::optional<Rect> clip_rect;
            if (clip) {
                if (clip->clip.is_empty())
                    continue;
                clip_rect = clip->clip;
            }
            append_node_quads(quads, *target.camera, computed, transform, clip_rect, background, border, radius, image,
                              images, info, text, page_size);
        }
    }

    ExtractedGlyphPages& p = pages.bypass_change_detection();
    p.changed.clear();
    if (!atlas)
        return;
    p.versions.resize(atlas->pages().size(), 0);
    for (std::uint32_t i = 0; i < atlas->pages().size(); ++i) {
        const AtlasPage& page = atlas->pages()[i];
        if (p.versions[i] == page.version)
            continue;
        auto copy = Image::create(page.size, page.size, ImageFormat::R8Unorm, page.pixels);
        if (!copy)
            continue;
        copy->sampler = ImageSampler{ImageFilter::Linear, ImageFilter::Linear, ImageAddressMode::ClampToEdge,
                                     ImageAddressMode::ClampToEdge};
        p.changed.emplace_back(i, std::move(*copy));
        p.versions[i] = page.version;
    }
}

}  // namespace engine
