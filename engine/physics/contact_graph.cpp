#include "engine/physics/contact_graph.hpp"

#include <algorithm>

namespace engine {

const ContactPair* ContactGraph::pair(Entity a, Entity b) const {
    if (b < a)
        std::swap(a, b);
    const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair(a, b), [](const ContactPair& p, auto key) {
        return std::pair(p.collider1, p.collider2) < key;
    });
    if (it == pairs_.end() || it->collider1 != a || it->collider2 != b)
        return nullptr;
    return &*it;
}

std::vector<const ContactPair*> ContactGraph::pairs_with(Entity collider) const {
    std::vector<const ContactPair*> out;
    for (const ContactPair& p : pairs_)
        if (p.collider1 == collider || p.collider2 == collider)
            out.push_back(&p);
    return out;
}

}  // namespace engine
