// The stacking order: the one order in which nodes are drawn and picked. A node draws after its parent; siblings
// draw by ZIndex, then in child order. Roots, and nodes with a GlobalZIndex, start stacking contexts of their own,
// ordered by global index (a root without one counts 0), then ZIndex, then spawn order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ecs/ecs.hpp"

namespace engine {

// Order among siblings (or among roots); higher draws later.
struct ZIndex {
    std::int32_t value = 0;
    friend bool operator==(const ZIndex&, const ZIndex&) = default;
};

// Lifts the node and its subtree out of its parent's order into the order of roots.
struct GlobalZIndex {
    std::int32_t value = 0;
    friend bool operator==(const GlobalZIndex&, const GlobalZIndex&) = default;
};

// Every visible-or-not node in drawing order, split into partitions: one per stacking context, each a range of
// `nodes`. A resource rebuilt when nodes, hierarchy or indices change.
struct UiStack {
    std::vector<Entity> nodes;
    struct Partition {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    std::vector<Partition> partitions;
};

}  // namespace engine
