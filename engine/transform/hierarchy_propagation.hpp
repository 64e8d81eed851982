// The walk shared by transform and visibility propagation: a value computed at each entity is pushed down the
// ChildOf hierarchy. Only the subtrees under seeds (entities whose own inputs changed this frame) are walked,
// each once, from its topmost seed; a malformed ChildOf loop is reported instead of followed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/hierarchy.hpp"

namespace engine::detail {

// A ChildOf chain deeper than this is taken for a loop.
inline constexpr std::uint32_t kMaxHierarchyDepth = 1024;

// One entity waiting to be visited, with the value its parent passes down.
template <class Inherited>
struct HierarchyFrame {
    Entity entity;
    // The entity whose Children listed this one; a placeholder at the top of a walk.
    Entity parent;
    Inherited inherited;
    std::uint32_t depth = 0;
};

// State a propagation system keeps between frames, so that the steady state does not allocate.
template <class Inherited>
struct HierarchyScratch {
    // Filled by the system each frame; may hold duplicates.
    std::vector<Entity> seeds;
    std::vector<HierarchyFrame<Inherited>> stack;
    // Entities on or under a loop that was already reported.
    std::vector<Entity> reported_loops;
};

// Logs the warning "<what> hierarchy has a cycle" naming `entity`.
void warn_hierarchy_cycle(std::string_view what, Entity entity);

enum class Ancestry { NoSeedAbove, SeedAbove, Loop };

// Walks up from `entity` while `parent_of` names a parent and says whether any of them is a seed. The whole
// chain is walked even after a seed is met, so that a loop made only of seeds is still found.
template <class ParentOf, class IsSeed>
Ancestry scan_ancestry(Entity entity, ParentOf& parent_of, IsSeed& is_seed) {
    bool seed_above = false;
    Entity current = entity;
    for (std::uint32_t depth = 0; depth < kMaxHierarchyDepth; ++depth) {
        const std::optional<Entity> parent = parent_of(current);
        if (!parent)
            return seed_above ? Ancestry::SeedAbove : Ancestry::NoSeedAbove;
        if (*parent == entity)
            return Ancestry::Loop;
        seed_above = seed_above || is_seed(*parent);
        current = *parent;
    }
    return Ancestry::Loop;
}

// Reports that the chain above `entity` loops, once per loop: `entity` and the chain above it are remembered, and
// a chain that runs into an entity remembered before is not reported again.
template <class ParentOf>
void report_loop(std::vector<Entity>& reported, Entity entity, ParentOf& parent_of, std::string_view what) {
    const auto known_end = static_cast<std::ptrdiff_t>(reported.size());
    Entity current = entity;
    for (std::uint32_t depth = 0; depth < kMaxHierarchyDepth; ++depth) {
        if (std::find(reported.begin(), reported.begin() + known_end, current) != reported.begin() + known_end)
            return;
        // Walked once round the loop.
        if (std::find(reported.begin() + known_end, reported.end(), current) != reported.end())
            break;
        reported.push_back(current);
        const std::optional<Entity> parent = parent_of(current);
        if (!parent)
            break;
        current = *parent;
    }
    warn_hierarchy_cycle(what, entity);
}

// Walks the subtree under every seed in `scratch.seeds` that has no seed above it, parents before children.
//   parent_of(Entity) -> std::optional<Entity>: the parent, when the entity and its parent both take part;
//   top_value(std::optional<Entity> parent) -> Inherited: what the top of a walk inherits;
//   visit(const HierarchyFrame<Inherited>&, Inherited& out) -> const Children*: stores the entity's value, sets
//   what its children inherit, and returns the children to descend into (nullptr to stop there).
// `what` names the propagated value in the loop warning.
template <class Inherited, class ParentOf, class TopValue, class Visit>
void propagate_from_seeds(HierarchyScratch<Inherited>& scratch, ParentOf&& parent_of, TopValue&& top_value,
                          Visit&& visit, std::string_view what) {
    auto& seeds = scratch.seeds;
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    const auto is_seed = [&](Entity e) { return std::binary_search(seeds.begin(), seeds.end(), e); };
    const auto on_loop = [&](Entity e) { report_loop(scratch.reported_loops, e, parent_of, what); };

    auto& stack = scratch.stack;
    for (Entity seed : seeds) {
        switch (scan_ancestry(seed, parent_of, is_seed)) {
            case Ancestry::Loop:
                on_loop(seed);
                continue;
            case Ancestry::SeedAbove:
                // The walk from the topmost seed covers this one.
                continue;
            case Ancestry::NoSeedAbove:
                break;
        }
        stack.clear();
        stack.push_back(HierarchyFrame<Inherited>{seed, Entity::placeholder(), top_value(parent_of(seed)), 0});
        while (!stack.empty()) {
            const HierarchyFrame<Inherited> frame = stack.back();
            stack.pop_back();
            Inherited value = frame.inherited;
            const Children* children = visit(frame, value);
            if (!children || children->size() == 0)
                continue;
            if (frame.depth + 1 >= kMaxHierarchyDepth) {
                on_loop(frame.entity);
                continue;
            }
            for (Entity child : *children)
                stack.push_back(HierarchyFrame<Inherited>{child, frame.entity, value, frame.depth + 1});
        }
    }
    seeds.clear();
}

}  // namespace engine::detail
