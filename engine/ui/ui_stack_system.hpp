// Rebuilds the stacking order (UiStack) and each node's stack index when nodes, the hierarchy or z-indices
// change.
#pragma once

#include <tuple>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_stack.hpp"

namespace engine {

using UiStackNodes =
    Query<Entity, Opt<const ChildOf&>, Opt<const Children&>, Opt<const ZIndex&>, Opt<const GlobalZIndex&>, With<Node>>;
using UiStackChanged =
    Query<Entity, With<Node>,
          Or<Added<Node>, Changed<ChildOf>, Changed<Children>, Changed<ZIndex>, Changed<GlobalZIndex>>>;

struct UiStackScratch {
    struct Context {
        std::int32_t global = 0;
        std::int32_t local = 0;
        Entity entity;
    };
    std::vector<Context> contexts;
    std::vector<std::pair<Entity, std::uint32_t>> walk;
    std::vector<std::pair<std::int32_t, Entity>> siblings;
};

void ui_stack_system(UiStackNodes nodes, UiStackChanged changed, RemovedComponents<Node> removed_nodes,
                     RemovedComponents<GlobalZIndex> removed_global, RemovedComponents<ZIndex> removed_local,
                     ResMut<UiStack> stack, Query<Mut<ComputedNode>> computed, Local<UiStackScratch> scratch);

}  // namespace engine
