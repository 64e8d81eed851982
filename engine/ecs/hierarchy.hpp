// Relationships between entities. A relationship component on the source names one target; the target's list
// component is kept in step by hooks: it gains the source on insert (at once when the list exists, else once the
// insert has finished), loses it on replace, removal or despawn, and is removed when it becomes empty. When a
// target is despawned its sources lose their relationship component.
//
// Declare a relationship pair like ChildOf/Children:
//   struct Follows { Entity leader; Entity target() const { return leader; } using Target = Followers; ... };
//   struct Followers { std::vector<Entity> entities; using Relationship = Follows; ... };
// and give both the static hooks below by deriving from RelationshipHooks / RelationshipTargetHooks.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ecs/world.hpp"

namespace engine {

namespace detail {
void warn_relationship_target_missing(Entity source, Entity target, std::string_view relationship);
}  // namespace detail

template <class R>
struct RelationshipHooks {
    static void on_insert(DeferredWorld& w, HookContext c) {
        using Target = typename R::Target;
        const R* rel = w.get<R>(c.entity);
        Entity target = rel->target();
        Entity source = c.entity;
        // A target that has its list already gains the source at once, so later hooks of this change see it;
        // making the list is a structural change and waits until the change has finished.
        if (target != source) {
            if (auto list = w.get_mut<Target>(target)) {
                auto& entities = list.write().entities;
                if (std::find(entities.begin(), entities.end(), source) == entities.end())
                    entities.push_back(source);
                return;
            }
        }
        w.queue([source, target](World& world) {
            using Target = typename R::Target;
            const R* current = world.get<R>(source);
            if (!current || current->target() != target)
                return;
            if (target == source || !world.contains(target)) {
                detail::warn_relationship_target_missing(source, target, type_name<R>());
                world.remove<R>(source);
                return;
            }
            if (auto list = world.get_mut<Target>(target)) {
                auto& entities = list.write().entities;
                if (std::find(entities.begin(), entities.end(), source) == entities.end())
                    entities.push_back(source);
            } else {
                Target fresh;
                fresh.entities.push_back(source);
                world.insert(target, std::move(fresh));
            }
        });
    }
    static void on_replace(DeferredWorld& w, HookContext c) {
        using Target = typename R::Target;
        Entity target = w.get<R>(c.entity)->target();
        Entity source = c.entity;
        auto list = w.get_mut<Target>(target);
        if (!list)
            return;
        auto& entities = list.write().entities;
        std::erase(entities, source);
        if (entities.empty()) {
            w.queue([target](World& world) {
                const Target* t = world.get<Target>(target);
                if (t && t->entities.empty())
                    world.remove<Target>(target);
            });
        }
    }
};

template <class T>
struct RelationshipTargetHooks {
    static void on_replace(DeferredWorld& w, HookContext c) {
        using R = typename T::Relationship;
        std::vector<Entity> sources = w.get<T>(c.entity)->entities;
        Entity target = c.entity;
        w.queue([sources = std::move(sources), target](World& world) {
            for (Entity source : sources) {
                const R* rel = world.get<R>(source);
                if (rel && rel->target() == target)
                    world.remove<R>(source);
            }
        });
    }
};

struct Children;

// The parent of an entity in the scene hierarchy.
struct ChildOf : RelationshipHooks<ChildOf> {
    using Target = Children;
    Entity parent;
    ChildOf() = default;
    explicit ChildOf(Entity p) : parent(p) {}
    Entity target() const { return parent; }
    friend bool operator==(const ChildOf& a, const ChildOf& b) { return a.parent == b.parent; }
};

// The children of an entity, in the order they were attached. Maintained by ChildOf's hooks.
struct Children : RelationshipTargetHooks<Children> {
    using Relationship = ChildOf;
    std::vector<Entity> entities;
    auto begin() const { return entities.begin(); }
    auto end() const { return entities.end(); }
    std::size_t size() const { return entities.size(); }
};

// A readable name for an entity, for diagnostics and lookups by name.
struct Name {
    std::string value;
    Name() = default;
    explicit Name(std::string v) : value(std::move(v)) {}
    friend bool operator==(const Name&, const Name&) = default;
};

}  // namespace engine
