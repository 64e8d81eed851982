#include "engine/transform/transform_propagation.hpp"

#include <optional>
#include <tuple>

namespace engine {

void insert_global_transform(DeferredWorld& world, HookContext context) {
    const Entity entity = context.entity;
    world.queue([entity](World& w) {
        const Transform* transform = w.get<Transform>(entity);
        if (!transform || w.has<GlobalTransform>(entity))
            return;
        w.insert(entity, GlobalTransform::from(*transform));
    });
}

void propagate_transforms(MovedTransforms moved, ReparentedTransforms reparented, RelistedTransforms relisted,
                          NewGlobalTransforms fresh, RemovedComponents<ChildOf> detached, TransformNodes nodes,
                          Local<detail::HierarchyScratch<GlobalTransform>> scratch) {
    auto& seeds = scratch->seeds;
    const auto add_seed = [&](Entity e) { seeds.push_back(e); };
    moved.for_each(add_seed);
    reparented.for_each(add_seed);
    relisted.for_each(add_seed);
    fresh.for_each(add_seed);
    // Entities that lost their ChildOf are roots now; despawned ones are dropped by the walk.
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
        return parent ? std::get<1>(*nodes.get(*parent)).get() : GlobalTransform{};
    };
    const auto visit = [&](const detail::HierarchyFrame<GlobalTransform>& frame,
                           GlobalTransform& global_out) -> const Children* {
        auto node = nodes.get(frame.entity);
        if (!node)
            return nullptr;
        auto& [local, global, child_of, children] = *node;
        // A Children entry whose ChildOf names another parent is not this entity's child.
        if (!frame.parent.is_placeholder() && (!child_of || child_of->parent != frame.parent))
            return nullptr;
        global_out = frame.inherited.mul_transform(local);
        global.set_if_neq(global_out);
        return children;
    };
    detail::propagate_from_seeds(*scratch, parent_of, top_value, visit, "transform");
}

}  // namespace engine
