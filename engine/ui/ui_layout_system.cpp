#include "engine/ui/ui_layout_system.hpp"

#include <cmath>
#include <limits>

#include "engine/log/log.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::ui";
constexpr std::uint32_t kMaxDepth = 512;

// The natural size of an image node's picture (its source rectangle when it has one), in physical pixels.
glm::vec2 image_natural_size(const ImageNode& image, const Assets<Image>* images, float scale) {
    glm::vec2 size(0.0f);
    if (image.rect) {
        size = glm::abs(image.rect->size());
    } else if (images) {
        if (const Image* loaded = images->get(image.image.id()))
            size = glm::vec2(static_cast<float>(loaded->width()), static_cast<float>(loaded->height()));
    }
    return size * scale;
}

MeasureFn text_measure(const TextMeasureCache& cache) {
    const float max_width = measure_text(cache.shaped, cache.linebreak, std::numeric_limits<float>::infinity()).x;
    const float min_width = measure_text(cache.shaped, cache.linebreak, 0.0f).x;
    return [shaped = &cache.shaped, linebreak = cache.linebreak, min_width, max_width](
               std::optional<float> known_w, std::optional<float> known_h, AvailableSpace avail_w, AvailableSpace) {
        float width = max_width;
        if (known_w)
            width = *known_w;
        else if (avail_w.kind == AvailableSpace::Kind::MinContent)
            width = min_width;
        else if (avail_w.is_definite())
            width = std::min(max_width, std::max(min_width, avail_w.value));
        const float height = known_h ? *known_h : measure_text(*shaped, linebreak, width).y;
        return glm::vec2(width, height);
    };
}

MeasureFn image_measure(glm::vec2 natural) {
    return [natural](std::optional<float> known_w, std::optional<float> known_h, AvailableSpace, AvailableSpace) {
        const float ratio = natural.x > 0.0f ? natural.y / natural.x : 0.0f;
        if (known_w && known_h)
            return glm::vec2(*known_w, *known_h);
        if (known_w)
            return glm::vec2(*known_w, *known_w * ratio);
        if (known_h)
            return glm::vec2(ratio > 0.0f ? *known_h / ratio : 0.0f, *known_h);
        return natural;
    };
}

glm::vec2 resolve_translation(const Val2& t, glm::vec2 size, float scale) {
    const auto one = [&](Val v, float basis) {
        if (!std::isfinite(v.value))
            return 0.0f;
        switch (v.kind) {
            case Val::Kind::Px:
                return v.value * scale;
            case Val::Kind::Percent:
                return basis * v.value / 100.0f;
            case Val::Kind::Auto:
                break;
        }
        return 0.0f;
    };
    return {one(t.x, size.x), one(t.y, size.y)};
}

// The offset a scrolling node applies to its children, physical pixels, clamped to what its content overflows.
glm::vec2 applied_scroll(const Node& node, const ComputedNode& computed, const ScrollPosition* scroll, float scale) {
    if (!scroll)
        return glm::vec2(0.0f);
    const glm::vec2 max_offset = glm::max(computed.content_size - computed.size, glm::vec2(0.0f));
    glm::vec2 out(0.0f);
    const glm::vec2 wanted = scroll->offset * scale;
    if (node.overflow.x == OverflowAxis::Scroll && std::isfinite(wanted.x))
        out.x = std::clamp(wanted.x, 0.0f, max_offset.x);
    if (node.overflow.y == OverflowAxis::Scroll && std::isfinite(wanted.y))
        out.y = std::clamp(wanted.y, 0.0f, max_offset.y);
    return out;
}

UiGlobalTransform local_transform(glm::vec2 center, const UiTransform* transform, glm::vec2 size, float scale) {
    UiGlobalTransform local;
    local.translation = center;
    if (!transform)
        return local;
    const glm::vec2 s = glm::vec2(std::isfinite(transform->scale.x) ? transform->scale.x : 1.0f,
                                  std::isfinite(transform->scale.y) ? transform->scale.y : 1.0f);
    const float c = std::isfinite(transform->rotation.cos) ? transform->rotation.cos : 1.0f;
    const float n = std::isfinite(transform->rotation.sin) ? transform->rotation.sin : 0.0f;
    // Columns: the rotated x and y axes, each scaled.
    local.matrix = glm::mat2(glm::vec2(c, n) * s.x, glm::vec2(-n, c) * s.y);
    local.translation = center + resolve_translation(transform->translation, size, scale);
    return local;
}

}  // namespace

void ui_layout_system(UiLayoutNodes nodes, UiLayoutChanged changed, Query<Entity, const Node&, Changed<Node>> restyled,
                      UiTransformChanged moved, UiImageNodes image_nodes, UiLayoutOutputs outputs,
                      RemovedComponents<Node> removed_nodes, RemovedComponents<ChildOf> detached,
                      RemovedComponents<TextMeasureCache> removed_text, RemovedComponents<ImageNode> removed_images,
                      OptRes<Assets<Image>> images, Local<UiLayoutScratch> scratch) {
    UiLayoutScratch& s = *scratch;
    const Assets<Image>* image_assets = images ? &images.get() : nullptr;

    const auto root_of = [&](Entity e) -> std::optional<Entity> {
        for (std::uint32_t depth = 0; depth < kMaxDepth; ++depth) {
            auto node = nodes.get(e);
            if (!node)
                return std::nullopt;
            const ChildOf* parent = std::get<2>(*node);
            if (!parent || !nodes.contains(parent->parent))
                return e;
            e = parent->parent;
        }
        return std::nullopt;
    };
    const auto mark = [&](std::unordered_set<Entity>& roots, Entity e) {
        if (auto root = root_of(e))
            roots.insert(*root);
    };

    s.layout_roots.clear();
    s.transform_roots.clear();
    changed.for_each([&](Entity e) { mark(s.layout_roots, e); });
    restyled.for_each([&](Entity e, const Node& node) {
        if (auto field = invalid_style_field(node))
            log::warn(kTarget, "node style has an unusable value; it counts as automatic or zero",
                      {{"entity", fmt::format("{}", e)}, {"field", *field}});
    });
    moved.for_each([&](Entity e) { mark(s.transform_roots, e); });
    for (Entity e : detached.read())
        mark(s.layout_roots, e);
    for (Entity e : removed_text.read())
        mark(s.layout_roots, e);
    for (Entity e : removed_images.read()) {
        s.image_sizes.erase(e);
        mark(s.layout_roots, e);
    }
    for (Entity e : removed_nodes.read()) {
        s.locations.erase(e);
        s.image_sizes.erase(e);
    }
    for (auto [e, image, info] : image_nodes) {
        const glm::vec2 natural = image_natural_size(image, image_assets, info.scale_factor);
        auto [it, inserted] = s.image_sizes.try_emplace(e, natural);
        if (inserted || it->second != natural) {
            it->second = natural;
            mark(s.layout_roots, e);
        }
    }
    if (s.layout_roots.empty() && s.transform_roots.empty())
        return;

    const auto place_tree = [&](Entity root, bool relayout) {
        auto root_item = nodes.get(root);
        if (!root_item)
            return;
        const ComputedUiRenderTargetInfo& info = std::get<4>(*root_item);
        if (!std::get<5>(*root_item).camera)
            return;  // no camera draws it
        const float scale = info.scale_factor > 0.0f && std::isfinite(info.scale_factor) ? info.scale_factor : 1.0f;
        const glm::vec2 viewport(static_cast<float>(info.physical_size.x), static_cast<float>(info.physical_size.y));

        if (relayout) {
            s.tree.clear();
            s.entities.clear();
            s.stack.clear();
            // Tree indices follow a depth-first walk; a parent is always added before its children.
            struct Pending {
                Entity entity;
                std::uint32_t parent;
                std::uint32_t depth;
            };
            std::vector<Pending> pending{{root, UINT32_MAX, 0}};
            while (!pending.empty()) {
                const Pending p = pending.back();
                pending.pop_back();
                auto item = nodes.get(p.entity);
                if (!item)
                    continue;
                const Node& style = std::get<1>(*item);
                MeasureFn measure;
                if (const TextMeasureCache* text = std::get<6>(*item))
                    measure = text_measure(*text);
                else if (std::get<7>(*item))
                    measure = image_measure(s.image_sizes[p.entity]);
                const auto index = s.tree.add(&style, std::move(measure));
                s.entities.push_back(p.entity);
                if (p.parent != UINT32_MAX)
                    s.tree.add_child(p.parent, index);
                const Children* children = std::get<3>(*item);
                if (!children)
                    continue;
                if (p.depth + 1 >= kMaxDepth) {
                    if (!s.warned_depth)
                        log::warn(kTarget, "ui node tree is too deep; deeper nodes are left out",
                                  {{"max_depth", kMaxDepth}, {"entity", fmt::format("{}", p.entity)}});
                    s.warned_depth = true;
                    continue;
                }
                // Reversed, so children come off the stack in their order.
                for (auto it = children->entities.rbegin(); it != children->entities.rend(); ++it)
                    if (nodes.contains(*it))
                        pending.push_back({*it, index, p.depth + 1});
            }
            s.tree.compute(0, viewport, scale);
            for (std::uint32_t i = 0; i < s.entities.size(); ++i) {
                const LayoutOutput& out = s.tree.output(i);
                s.locations[s.entities[i]] = out.location;
                auto target = outputs.get(s.entities[i]);
                if (!target)
                    continue;
                Mut<ComputedNode>& computed = std::get<0>(*target);
                ComputedNode value = *computed;
                value.size = out.size;
                value.content_size = out.content_size;
                value.border = out.border;
                value.padding = out.padding;
                value.inverse_scale_factor = 1.0f / scale;
                computed.set_if_neq(value);
            }
        }

        // Transforms, parents before children.
        struct Frame {
            Entity entity;
            UiGlobalTransform parent;
            glm::vec2 parent_size;
            glm::vec2 parent_scroll;
            std::uint32_t depth;
        };
        UiGlobalTransform viewport_transform;
        viewport_transform.translation = viewport * 0.5f;
        std::vector<Frame> frames{{root, viewport_transform, viewport, glm::vec2(0.0f), 0}};
        while (!frames.empty()) {
            const Frame f = frames.back();
            frames.pop_back();
            auto item = nodes.get(f.entity);
            auto target = outputs.get(f.entity);
            if (!item || !target)
                continue;
            const ComputedNode& computed = *std::get<0>(*target);
            const auto location = s.locations.find(f.entity);
            const glm::vec2 corner = location != s.locations.end() ? location->second : glm::vec2(0.0f);
            glm::vec2 scroll = f.parent_scroll;
            if (const IgnoreScroll* ignore = std::get<10>(*item)) {
                if (ignore->x)
                    scroll.x = 0.0f;
                if (ignore->y)
                    scroll.y = 0.0f;
            }
            const glm::vec2 center = corner + computed.size * 0.5f - f.parent_size * 0.5f - scroll;
            const UiGlobalTransform global =
                f.parent.mul(local_transform(center, std::get<8>(*item), computed.size, scale));
            std::get<1>(*target).set_if_neq(global);

            const Children* children = std::get<3>(*item);
            if (!children || f.depth + 1 >= kMaxDepth)
                continue;
            const glm::vec2 child_scroll = applied_scroll(std::get<1>(*item), computed, std::get<9>(*item), scale);
            for (Entity child : *children)
                if (nodes.contains(child))
                    frames.push_back({child, global, computed.size, child_scroll, f.depth + 1});
        }
    };

    for (Entity root : s.layout_roots)
        place_tree(root, true);
    for (Entity root : s.transform_roots)
        if (!s.layout_roots.contains(root))
            place_tree(root, false);
}

}  // namespace engine
