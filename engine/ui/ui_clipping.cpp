#include "engine/ui/ui_clipping.hpp"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kMaxDepth = 512;

// The bounding rectangle of `r` through `t`, counting 0 x infinity as 0 so unbounded axes stay unbounded.
Rect transform_bounds(const Rect& r, const UiGlobalTransform& t) {
    Rect out;
    for (int i = 0; i < 2; ++i) {
        float lo = t.translation[i];
        float hi = t.translation[i];
        for (int j = 0; j < 2; ++j) {
            const float m = t.matrix[j][i];
            if (m == 0.0f)
                continue;
            const float a = m * r.min[j];
            const float b = m * r.max[j];
            lo += std::min(a, b);
            hi += std::max(a, b);
        }
        out.min[i] = lo;
        out.max[i] = hi;
    }
    return out;
}

}  // namespace

std::optional<Rect> node_clip_rect(const Node& node, const ComputedNode& computed) {
    if (!node.overflow.clips_x() && !node.overflow.clips_y())
        return std::nullopt;
    Rect r = Rect::from_center_size(glm::vec2(0.0f), computed.size);
    switch (node.overflow_clip_margin.visual_box) {
        case OverflowClipBox::ContentBox:
            r.min += computed.border.min_inset() + computed.padding.min_inset();
            r.max -= computed.border.max_inset() + computed.padding.max_inset();
            break;
        case OverflowClipBox::PaddingBox:
            r.min += computed.border.min_inset();
            r.max -= computed.border.max_inset();
            break;
        case OverflowClipBox::BorderBox:
            break;
    }
    const float margin = std::isfinite(node.overflow_clip_margin.margin)
                             ? std::max(node.overflow_clip_margin.margin, 0.0f) / computed.inverse_scale_factor
                             : 0.0f;
    r.min -= glm::vec2(margin);
    r.max += glm::vec2(margin);
    if (!node.overflow.clips_x()) {
        r.min.x = -kInf;
        r.max.x = kInf;
    }
    if (!node.overflow.clips_y()) {
        r.min.y = -kInf;
        r.max.y = kInf;
    }
    return r;
}

std::optional<Rect> node_clip_rect_in_target(const Node& node, const ComputedNode& computed,
                                             const UiGlobalTransform& transform) {
    auto local = node_clip_rect(node, computed);
    if (!local)
        return std::nullopt;
    return transform_bounds(*local, transform);
}

bool clip_check_recursive(const UiClipCheckNodes& nodes, Entity node, glm::vec2 point) {
    Entity current = node;
    for (std::uint32_t depth = 0; depth < kMaxDepth; ++depth) {
        auto item = nodes.get(current);
        if (!item)
            return true;
        const auto& [style, computed, transform, parent, override_clip] = *item;
        if (override_clip || !parent)
            return true;
        auto parent_item = nodes.get(parent->parent);
        if (!parent_item)
            return true;
        const auto& [pstyle, pcomputed, ptransform, pparent, poverride] = *parent_item;
        if (auto clip = node_clip_rect_in_target(pstyle, pcomputed, ptransform); clip && !clip->contains(point))
            return false;
        current = parent->parent;
    }
    return true;
}

void update_clipping(UiClipNodes nodes, UiClipChanged changed, RemovedComponents<OverrideClip> unmarked,
                     RemovedComponents<ChildOf> detached, Commands commands, Local<UiClipScratch> scratch) {
    const bool removals = !unmarked.read().empty() | !detached.read().empty();
    if (!removals && changed.is_empty())
        return;

    auto& frames = scratch->frames;
    for (auto [entity, style, computed, transform, clip, override_clip, parent, children] : nodes) {
        if (parent && nodes.contains(parent->parent))
            continue;
        frames.clear();
        frames.push_back({entity, std::nullopt, 0});
        while (!frames.empty()) {
            const UiClipScratch::Frame f = frames.back();
            frames.pop_back();
            auto item = nodes.get(f.entity);
            if (!item)
                continue;
            const auto& [e, node, c, t, current, overrides, p, kids] = *item;
            std::optional<Rect> own = overrides ? std::nullopt : f.inherited;
            if (node.display == Display::None)
                own = Rect{};
            if (!own && current)
                commands.entity(e).remove<CalculatedClip>();
            else if (own && (!current || current->clip != *own))
                commands.entity(e).insert(CalculatedClip{*own});

            std::optional<Rect> passed = own;
            if (auto mine = node_clip_rect_in_target(node, c, t))
                passed = own ? own->intersect(*mine) : *mine;
            if (!kids || f.depth + 1 >= kMaxDepth)
                continue;
            for (auto it = kids->entities.rbegin(); it != kids->entities.rend(); ++it)
                if (nodes.contains(*it))
                    frames.push_back({*it, passed, f.depth + 1});
        }
    }
}

}  // namespace engine
