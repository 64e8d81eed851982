#include "engine/ui/ui_stack_system.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr std::uint32_t kMaxDepth = 512;
}  // namespace

void ui_stack_system(UiStackNodes nodes, UiStackChanged changed, RemovedComponents<Node> removed_nodes,
                     RemovedComponents<GlobalZIndex> removed_global, RemovedComponents<ZIndex> removed_local,
                     ResMut<UiStack> stack, Query<Mut<ComputedNode>> computed, Local<UiStackScratch> scratch) {
    const bool removals =
        !removed_nodes.read().empty() | !removed_global.read().empty() | !removed_local.read().empty();
    if (!removals && changed.is_empty())
        return;

    UiStackScratch& s = *scratch;
    s.contexts.clear();
    for (auto [entity, parent, children, local, global] : nodes) {
        const bool root = !parent || !nodes.contains(parent->parent);
        if (!root && !global)
            continue;
        s.contexts.push_back({global ? global->value : 0, local ? local->value : 0, entity});
    }
    std::stable_sort(s.contexts.begin(), s.contexts.end(), [](const auto& a, const auto& b) {
        if (a.global != b.global)
            return a.global < b.global;
        if (a.local != b.local)
            return a.local < b.local;
        return a.entity.index < b.entity.index;
    });

    UiStack& out = stack.write();
    out.nodes.clear();
    out.partitions.clear();
    for (const UiStackScratch::Context& context : s.contexts) {
        const auto begin = static_cast<std::uint32_t>(out.nodes.size());
        s.walk.clear();
        s.walk.emplace_back(context.entity, 0);
        while (!s.walk.empty()) {
            const auto [entity, depth] = s.walk.back();
            s.walk.pop_back();
            out.nodes.push_back(entity);
            auto item = nodes.get(entity);
            if (!item || !std::get<2>(*item) || depth + 1 >= kMaxDepth)
                continue;
            // Children by z-index, then in child order; nodes with a global index stack elsewhere.
            s.siblings.clear();
            for (Entity child : *std::get<2>(*item)) {
                auto c = nodes.get(child);
                if (!c || std::get<4>(*c))
                    continue;
                s.siblings.emplace_back(std::get<3>(*c) ? std::get<3>(*c)->value : 0, child);
            }
            std::stable_sort(s.siblings.begin(), s.siblings.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto it = s.siblings.rbegin(); it != s.siblings.rend(); ++it)
                s.walk.emplace_back(it->second, depth + 1);
        }
        out.partitions.push_back({begin, static_cast<std::uint32_t>(out.nodes.size())});
    }

    for (std::uint32_t i = 0; i < out.nodes.size(); ++i) {
        if (auto c = computed.get(out.nodes[i])) {
            Mut<ComputedNode>& node = *c;
            if (node->stack_index != i)
                node.write().stack_index = i;
        }
    }
}

}  // namespace engine
