#include "engine/transform/visibility_propagation.hpp"

#include <optional>
#include <tuple>

namespace engine {

void insert_inherited_visibility(DeferredWorld& world, HookContext context) {
    const Entity entity = context.entity;
    world.queue([entity](World& w) {
        const Visibility* own = w.get<Visibility>(entity);
        if (!own || w.has<InheritedVisibility>(entity))
            return;
        w.insert(entity, InheritedVisibility{inherits_visible(*own, true)});
    });
}

void propagate_visibility(ChangedVisibilities changed, ReparentedVisibilities reparented, RelistedVisibilities relisted,
                          NewInheritedVisibilities fresh, RemovedComponents<ChildOf> detached, VisibilityNodes nodes,
                          Local<detail::HierarchyScratch<bool>> scratch) {
    auto& seeds = scratch->seeds;
    const auto add_seed = [&](Entity e) { seeds.push_back(e); };
    changed.for_each(add_seed);
    reparented.for_each(add_seed);
    relisted.for_each(add_seed);
    fresh.for_each(add_seed);
    for (Entity e : detached.read())
        add_seed(e);
    if (seeds.empty())
        return;

    const auto parent_of = [&](Entity e) -> std::optional<Entity> {
        const auto node = nodes.get(e);
        if (!node)
            return std::nullopt;
        const ChildOf* child_of = std::get<2>(*node);
        if (!child_of || !nodes.contains(child_of->parent))
            return std::nullopt;
        return child_of->parent;
    };
    const auto top_value = [&](std::optional<Entity> parent) {
        return parent ? std::get<1>(*nodes.get(*parent))->visible : true;
    };
    const auto visit = [&](const detail::HierarchyFrame<bool>& frame, bool& visible_out) -> const Children* {
        auto node = nodes.get(frame.entity);
        if (!node)
            return nullptr;
        auto& [own, inherited, child_of, children] = *node;
        if (!frame.parent.is_placeholder() && (!child_of || child_of->parent != frame.parent))
            return nullptr;
        visible_out = inherits_visible(own, frame.inherited);
        inherited.set_if_neq(InheritedVisibility{visible_out});
        return children;
    };
    detail::propagate_from_seeds(*scratch, parent_of, top_value, visit, "visibility");
}

}  // namespace engine
