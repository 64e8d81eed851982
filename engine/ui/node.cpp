#include "engine/ui/node.hpp"

#include <cmath>
#include <utility>

#include "engine/transform/visibility.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/ui_stack.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_transform.hpp"

namespace engine {

namespace {
template <class T>
void insert_missing(World& w, Entity e, T value) {
    if (!w.has<T>(e))
        w.insert(e, std::move(value));
}
}  // namespace

std::optional<std::string_view> invalid_style_field(const Node& node) {
    const auto bad = [](Val v, bool may_be_negative) {
        return !std::isfinite(v.value) || (!may_be_negative && v.kind != Val::Kind::Auto && v.value < 0.0f);
    };
    const auto bad_rect = [&](const UiRect& r, bool may_be_negative) {
        return bad(r.left, may_be_negative) || bad(r.right, may_be_negative) || bad(r.top, may_be_negative) ||
               bad(r.bottom, may_be_negative);
    };
    const std::pair<std::string_view, bool> checks[] = {
        {"left", bad(node.left, true)},
        {"right", bad(node.right, true)},
        {"top", bad(node.top, true)},
        {"bottom", bad(node.bottom, true)},
        {"width", bad(node.width, false)},
        {"height", bad(node.height, false)},
        {"min_width", bad(node.min_width, false)},
        {"min_height", bad(node.min_height, false)},
        {"max_width", bad(node.max_width, false)},
        {"max_height", bad(node.max_height, false)},
        {"margin", bad_rect(node.margin, true)},
        {"padding", bad_rect(node.padding, false)},
        {"border", bad_rect(node.border, false)},
        {"flex_grow", !std::isfinite(node.flex_grow) || node.flex_grow < 0.0f},
        {"flex_shrink", !std::isfinite(node.flex_shrink) || node.flex_shrink < 0.0f},
        {"flex_basis", bad(node.flex_basis, false)},
        {"row_gap", bad(node.row_gap, false)},
        {"column_gap", bad(node.column_gap, false)},
        {"overflow_clip_margin", !std::isfinite(node.overflow_clip_margin.margin)},
    };
    for (const auto& [field, invalid] : checks)
        if (invalid)
            return field;
    return std::nullopt;
}

void Node::on_add(DeferredWorld& world, HookContext context) {
    const Entity entity = context.entity;
    world.queue([entity](World& w) {
        if (!w.contains(entity) || !w.has<Node>(entity))
            return;
        insert_missing(w, entity, ComputedNode{});
        insert_missing(w, entity, UiGlobalTransform{});
        insert_missing(w, entity, UiTransform{});
        insert_missing(w, entity, ZIndex{});
        insert_missing(w, entity, ComputedUiTargetCamera{});
        insert_missing(w, entity, ComputedUiRenderTargetInfo{});
        insert_missing(w, entity, Visibility::Inherited);
    });
}

}  // namespace engine
