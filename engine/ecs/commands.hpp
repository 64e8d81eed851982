// Commands: structural changes queued by a system and applied after it runs. Entity ids are handed out at once.
// A command on an entity that no longer exists logs a warning and is dropped.
#pragma once

#include <string_view>
#include <utility>

#include "engine/ecs/world.hpp"

namespace engine {

// Despawns `e` and, depth first, every entity below it in the ChildOf hierarchy. False when `e` does not exist.
bool despawn_recursive(World& world, Entity e);

namespace detail {
void warn_missing_entity(Entity e, std::string_view command);
}

class EntityCommands {
public:
    EntityCommands(World& world, CommandQueue& queue, Entity entity)
        : world_(&world), queue_(&queue), entity_(entity) {}

    Entity id() const { return entity_; }

    // Inserts the components, replacing values already present.
    template <class... Ts>
    EntityCommands& insert(Ts&&... components) {
        queue_->push([e = entity_, ... values = std::decay_t<Ts>(std::forward<Ts>(components))](World& w) mutable {
            if (!w.contains(e))
                return detail::warn_missing_entity(e, "insert");
            w.insert(e, std::move(values)...);
        });
        return *this;
    }
    template <class... Ts>
    EntityCommands& remove() {
        queue_->push([e = entity_](World& w) {
            if (!w.contains(e))
                return detail::warn_missing_entity(e, "remove");
            w.remove<Ts...>(e);
        });
        return *this;
    }
    // Despawns this entity only; its children lose their ChildOf.
    void despawn() {
        queue_->push([e = entity_](World& w) {
            if (!w.despawn(e))
                detail::warn_missing_entity(e, "despawn");
        });
    }
    // Despawns this entity and its descendants.
    void despawn_recursive() {
        queue_->push([e = entity_](World& w) {
            if (!engine::despawn_recursive(w, e))
                detail::warn_missing_entity(e, "despawn_recursive");
        });
    }
    // Queues f(World&, Entity) for this entity, run only when it still exists.
    template <class F>
    EntityCommands& queue(F f) {
        queue_->push([e = entity_, f = std::move(f)](World& w) mutable {
            if (!w.contains(e))
                return detail::warn_missing_entity(e, "queue");
            f(w, e);
        });
        return *this;
    }

private:
    World* world_;
    CommandQueue* queue_;
    Entity entity_;
};

class Commands {
public:
    Commands(World& world, CommandQueue& queue) : world_(&world), queue_(&queue) {}

    // Spawns an entity with the components; its id is valid at once, the entity exists after the system.
    template <class... Ts>
    EntityCommands spawn(Ts&&... components) {
        Entity e = world_->reserve_entity();
        EntityCommands commands(*world_, *queue_, e);
        if constexpr (sizeof...(Ts) > 0)
            commands.insert(std::forward<Ts>(components)...);
        return commands;
    }
    EntityCommands spawn_empty() { return spawn(); }
    // An id for an entity spawned later with `entity(id).insert(...)`; it becomes live (empty) when the queue
    // is applied.
    Entity reserve_entity() { return world_->reserve_entity(); }
    EntityCommands entity(Entity e) { return EntityCommands(*world_, *queue_, e); }

    template <class T>
    void insert_resource(T value) {
        queue_->push([value = std::move(value)](World& w) mutable { w.insert_resource(std::move(value)); });
    }
    template <class T>
    void init_resource() {
        queue_->push([](World& w) { w.init_resource<T>(); });
    }
    template <class T>
    void remove_resource() {
        queue_->push([](World& w) { w.remove_resource<T>(); });
    }
    template <class M>
    void write_message(M message) {
        queue_->push([message = std::move(message)](World& w) mutable { w.write_message(std::move(message)); });
    }
    template <class E>
    void trigger(E event) {
        queue_->push([event = std::move(event)](World& w) mutable { w.trigger(std::move(event)); });
    }
    template <class E>
    void trigger_targets(E event, Entity target) {
        queue_->push(
            [event = std::move(event), target](World& w) mutable { w.trigger_targets(std::move(event), target); });
    }
    // Queues arbitrary work on the whole world.
    template <class F>
    void queue(F f) {
        queue_->push(std::move(f));
    }

    // Applies a system's queue: reserved entities become live, then the commands run in order.
    static void apply_queue(CommandQueue& queue, World& world) {
        world.flush();
        queue.apply(world);
        world.flush();
    }

private:
    World* world_;
    CommandQueue* queue_;
};

}  // namespace engine
