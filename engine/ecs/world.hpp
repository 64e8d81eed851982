// The world: entities and their components in archetype storage, resources, change ticks, component hooks,
// observers and the bookkeeping of removed components.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/ecs/change_detection.hpp"
#include "engine/ecs/command_queue.hpp"
#include "engine/ecs/component.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/message.hpp"
#include "engine/ecs/storage.hpp"

namespace engine {

class System;
class World;

// Stops the program with a sentence saying which guaranteed condition failed.
[[noreturn]] void fatal(std::string_view message);

namespace detail {
template <class T>
struct RawSlot {
    alignas(T) std::byte bytes[sizeof(T)];
};

// Components may install their own hooks by declaring static `on_add`, `on_insert`, `on_replace` or `on_remove`
// functions taking (DeferredWorld&, HookContext); relationships use this.
template <class T>
void install_declared_hooks(World& world);
}  // namespace detail

// A resource slot: the value and its ticks.
struct ResourceSlot {
    void* value = nullptr;
    void (*destroy)(void*) = nullptr;
    Tick added = 0;
    Tick changed = 0;
    std::string name;
    bool main_thread_only = false;

    ResourceSlot() = default;
    ResourceSlot(const ResourceSlot&) = delete;
    ResourceSlot& operator=(const ResourceSlot&) = delete;
    ~ResourceSlot() {
        if (value)
            destroy(value);
    }
};

// The event an observer is running for, as `On<E>` reads it.
struct TriggerContext {
    TypeId event_type = 0;
    void* event = nullptr;
    Entity target = Entity::placeholder();
};

using ObserverId = std::uint64_t;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- components ------------------------------------------------------------------------------------------
    template <class T>
    ComponentId register_component() {
        ComponentId id = type_id<T>();
        if (id >= components_.size() || !components_[id]) {
            register_component_info(make_component_info<T>());
            detail::install_declared_hooks<T>(*this);
        }
        return id;
    }
    const ComponentInfo* component_info(ComponentId id) const {
        return id < components_.size() ? components_[id].get() : nullptr;
    }
    // Installs a hook; installing the same kind of hook twice on one type stops the program.
    template <class T>
    void set_on_add(ComponentHook hook) {
        set_hook(register_component<T>(), &ComponentHooks::on_add, "add", std::move(hook));
    }
    template <class T>
    void set_on_insert(ComponentHook hook) {
        set_hook(register_component<T>(), &ComponentHooks::on_insert, "insert", std::move(hook));
    }
    template <class T>
    void set_on_replace(ComponentHook hook) {
        set_hook(register_component<T>(), &ComponentHooks::on_replace, "replace", std::move(hook));
    }
    template <class T>
    void set_on_remove(ComponentHook hook) {
        set_hook(register_component<T>(), &ComponentHooks::on_remove, "remove", std::move(hook));
    }

    // ---- entities --------------------------------------------------------------------------------------------
    template <class... Ts>
    Entity spawn(Ts&&... components) {
        if constexpr (sizeof...(Ts) == 0) {
            return spawn_empty();
        } else {
            ComponentId ids[] = {register_component<std::decay_t<Ts>>()...};
            std::tuple<detail::RawSlot<std::decay_t<Ts>>...> slots;
            void* ptrs[sizeof...(Ts)];
            std::size_t i = 0;
            std::apply([&](auto&... slot) { ((ptrs[i++] = slot.bytes), ...); }, slots);
            i = 0;
            ((::new (ptrs[i++]) std::decay_t<Ts>(std::forward<Ts>(components))), ...);
            return spawn_erased(ids, ptrs, sizeof...(Ts));
        }
    }
    Entity spawn_empty();
    // An id usable at once; the entity becomes live (with no components) at the next flush.
    Entity reserve_entity() { return entities_.reserve(); }
    bool contains(Entity e) const { return entities_.contains(e); }
    std::size_t entity_count() const { return entities_.live_count(); }

    // Removes the entity and all its components (hooks run for each). False when it does not exist.
    bool despawn(Entity e);

    // Inserts or replaces components. False (nothing inserted) when the entity does not exist. Like every
    // structural change, it first makes reserved ids live, so a reserved id accepts components at once.
    template <class... Ts>
    bool insert(Entity e, Ts&&... components) {
        static_assert(sizeof...(Ts) > 0);
        flush_pending_entities();
        if (!contains(e))
            return false;
        ComponentId ids[] = {register_component<std::decay_t<Ts>>()...};
        // The storage takes every value: it relocates each one (or destroys a duplicate), so the buffers are
        // left without live objects.
        std::tuple<detail::RawSlot<std::decay_t<Ts>>...> slots;
        void* ptrs[sizeof...(Ts)];
        std::size_t i = 0;
        std::apply([&](auto&... slot) { ((ptrs[i++] = slot.bytes), ...); }, slots);
        i = 0;
        ((::new (ptrs[i++]) std::decay_t<Ts>(std::forward<Ts>(components))), ...);
        insert_erased(e, ids, ptrs, sizeof...(Ts));
        return true;
    }

    // Removes the components that are present. False when the entity does not exist.
    template <class... Ts>
    bool remove(Entity e) {
        flush_pending_entities();
        if (!contains(e))
            return false;
        ComponentId ids[] = {register_component<Ts>()...};
        remove_erased(e, ids, sizeof...(Ts), nullptr);
        return true;
    }
    // Removes T and returns its value, if present.
    template <class T>
    std::optional<T> take(Entity e) {
        if (!has<T>(e))
            return std::nullopt;
        ComponentId id = type_id<T>();
        alignas(T) std::byte buffer[sizeof(T)];
        void* out[] = {buffer};
        remove_erased(e, &id, 1, out);
        T* value = std::launder(reinterpret_cast<T*>(buffer));
        std::optional<T> result(std::move(*value));
        value->~T();
        return result;
    }

    template <class T>
    bool has(Entity e) const {
        if (!contains(e))
            return false;
        const Archetype& a = *archetypes_[entities_.location(e).archetype];
        return a.has(type_id<T>());
    }
    bool has_component(Entity e, ComponentId id) const;

    template <class T>
    const T* get(Entity e) const {
        return static_cast<const T*>(get_erased(e, type_id<T>()));
    }
    template <class T>
    T* get_mut_untracked(Entity e) {
        return static_cast<T*>(const_cast<void*>(get_erased(e, type_id<T>())));
    }
    // Mutable access marked with a fresh tick when written; empty when absent.
    template <class T>
    Mut<T> get_mut(Entity e) {
        Ticks ticks;
        void* value = get_erased_with_ticks(e, type_id<T>(), ticks);
        if (!value)
            return {};
        ticks.this_run = increment_change_tick();
        ticks.last_run = last_change_tick_;
        return Mut<T>(static_cast<T*>(value), ticks);
    }
    // The component ids the entity has, for diagnostics.
    std::vector<ComponentId> components_of(Entity e) const;

    // ---- resources -------------------------------------------------------------------------------------------
    template <class T>
    void insert_resource(T value) {
        insert_resource_erased(
            type_id<T>(), new T(std::move(value)), [](void* p) { delete static_cast<T*>(p); }, type_name<T>(), false);
    }
    // Main-thread-only resources share the storage; the flag documents intent and is checked by their params.
    template <class T>
    void insert_non_send_resource(T value) {
        insert_resource_erased(
            type_id<T>(), new T(std::move(value)), [](void* p) { delete static_cast<T*>(p); }, type_name<T>(), true);
    }
    // Inserts a default value (or T::from_world(World&) when T has one) unless present; returns the resource.
    template <class T>
    T& init_resource() {
        if (!contains_resource<T>()) {
            if constexpr (requires(World & w) { T::from_world(w); })
                insert_resource<T>(T::from_world(*this));
            else
                insert_resource<T>(T{});
        }
        return resource<T>();
    }
    template <class T>
    bool contains_resource() const {
        return resource_slot(type_id<T>()) != nullptr;
    }
    template <class T>
    bool remove_resource() {
        return remove_resource_erased(type_id<T>());
    }
    template <class T>
    const T* get_resource() const {
        const ResourceSlot* slot = resource_slot(type_id<T>());
        return slot ? static_cast<const T*>(slot->value) : nullptr;
    }
    template <class T>
    T* get_resource_mut_untracked() {
        ResourceSlot* slot = resource_slot(type_id<T>());
        return slot ? static_cast<T*>(slot->value) : nullptr;
    }
    // The resource; stops the program when it is missing.
    template <class T>
    T& resource() {
        T* value = get_resource_mut_untracked<T>();
        if (!value)
            missing_resource(type_name<T>());
        return *value;
    }
    // Mutable access marked with a fresh tick when written; empty when absent.
    template <class T>
    Mut<T> resource_mut() {
        ResourceSlot* slot = resource_slot(type_id<T>());
        if (!slot)
            return {};
        Ticks ticks{&slot->added, &slot->changed, last_change_tick_, increment_change_tick()};
        return Mut<T>(static_cast<T*>(slot->value), ticks);
    }
    ResourceSlot* resource_slot(TypeId id) { return id < resources_.size() ? resources_[id].get() : nullptr; }
    const ResourceSlot* resource_slot(TypeId id) const {
        return id < resources_.size() ? resources_[id].get() : nullptr;
    }

    // ---- messages --------------------------------------------------------------------------------------------
    // Writes a message; false when the message type is not registered.
    template <class M>
    bool write_message(M message) {
        auto* messages = get_resource_mut_untracked<Messages<M>>();
        if (!messages)
            return false;
        messages->write(std::move(message));
        return true;
    }

    // ---- change ticks ----------------------------------------------------------------------------------------
    Tick change_tick() const { return change_tick_; }
    Tick increment_change_tick() { return ++change_tick_; }
    // The tick up to which direct world accesses have been observed; advanced by `clear_trackers`.
    Tick last_change_tick() const { return last_change_tick_; }

    // ---- deferred work ---------------------------------------------------------------------------------------
    // Commands queued by hooks and by world-level callers; applied by `flush`.
    CommandQueue& command_queue() { return commands_; }
    // Makes reserved entities live and applies queued world commands. Every structural change flushes when it
    // ends, so the commands its hooks queued run before anything queued earlier that has not run yet.
    void flush() {
        flush_pending_entities();
        if (!commands_.empty())
            apply_world_commands();
    }

    // ---- observers -------------------------------------------------------------------------------------------
    ObserverId add_observer_system(TypeId event, Entity watched, std::unique_ptr<System> system);
    void remove_observer(ObserverId id);
    template <class E>
    void trigger(E event) {
        trigger_erased(type_id<E>(), &event, Entity::placeholder());
    }
    // Runs the observers watching `target`, then the global observers of E.
    template <class E>
    void trigger_targets(E event, Entity target) {
        trigger_erased(type_id<E>(), &event, target);
    }
    const TriggerContext* current_trigger() const { return trigger_; }

    // ---- removed components ----------------------------------------------------------------------------------
    // Entities whose component `id` was removed (or that were despawned with it), held like messages: for two
    // calls of `update_removed_components`.
    const Messages<Entity>* removed(ComponentId id) const {
        return id < removed_.size() ? removed_[id].get() : nullptr;
    }
    // Swaps the removed-component buffers. The application calls it together with the message swap.
    void update_removed_components();
    // Removals held in every removed-component buffer.
    std::size_t held_removal_count() const;
    // Ends a change-tracking period for direct world accesses. Called once per frame by the application.
    void clear_trackers();

    // ---- storage access for queries --------------------------------------------------------------------------
    std::size_t archetype_count() const { return archetypes_.size(); }
    Archetype& archetype(ArchetypeId id) { return *archetypes_[id]; }
    const Entities& entities() const { return entities_; }
    // Changes whenever entities move in storage (columns may then have grown), so a fetch of column pointers taken
    // at one version stays valid while the version does.
    std::uint64_t storage_version() const { return storage_version_; }
    EntityLocation location(Entity e) const { return entities_.location(e); }

    // ---- type-erased structural operations -------------------------------------------------------------------
    // Relocates every values[i] into the entity's storage (a later duplicate id wins; the earlier value is
    // destroyed). The entity must exist.
    void insert_erased(Entity e, const ComponentId* ids, void** values, std::size_t n);
    // Spawns an entity holding the relocated values (as spawn_empty then insert_erased would).
    Entity spawn_erased(const ComponentId* ids, void** values, std::size_t n);
    // Removes the listed components that are present; when `out` is given, out[i] receives the relocated value.
    void remove_erased(Entity e, const ComponentId* ids, std::size_t n, void** out);
    const void* get_erased(Entity e, ComponentId id) const;
    void* get_erased_with_ticks(Entity e, ComponentId id, Ticks& ticks);
    void register_component_info(ComponentInfo info);
    void insert_resource_erased(TypeId id, void* value, void (*destroy)(void*), std::string_view name,
                                bool main_thread_only);
    bool remove_resource_erased(TypeId id);

private:
    void set_hook(ComponentId id, ComponentHook ComponentHooks::*slot, std::string_view kind, ComponentHook hook);
    [[noreturn]] void missing_resource(std::string_view name) const;
    ArchetypeId archetype_for(std::vector<ComponentId> components);
    ArchetypeId archetype_with(ArchetypeId from, const ComponentId* ids, std::size_t n);
    ArchetypeId archetype_without(ArchetypeId from, const ComponentId* ids, std::size_t n);
    // Moves the entity to `to`; components missing there are destroyed or relocated into `out`.
    void move_entity(Entity e, ArchetypeId to, const ComponentId* taken_ids, std::size_t taken_n, void** out);
    // The cached transition from `from` with component `id` added (or removed), made on first use.
    const Transition& transition(ArchetypeId from, ComponentId id, bool add);
    // Moves the entity along a one-component transition; a dropped value is relocated into `out` when given.
    void move_by(Entity e, EntityLocation loc, const Transition& t, void* out);
    void run_hooks(std::uint8_t bit, ComponentHook ComponentHooks::*slot, Entity e, const ComponentId* ids,
                   std::size_t n);
    void record_removed(ComponentId id, Entity e);
    void insert_one(Entity e, ComponentId id, void* value);
    void insert_new(Entity e, const ComponentId* ids, void** values, std::size_t n);
    void trigger_erased(TypeId event, void* value, Entity target);
    void flush_pending_entities() {
        if (entities_.has_pending())
            make_pending_entities_live();
    }
    void make_pending_entities_live();
    void apply_world_commands();

    Entities entities_;
    std::vector<std::unique_ptr<ComponentInfo>> components_;
    std::vector<std::unique_ptr<Archetype>> archetypes_;
    std::map<std::vector<ComponentId>, ArchetypeId> archetype_index_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    std::vector<std::unique_ptr<ResourceSlot>> resources_;
    std::vector<std::unique_ptr<Messages<Entity>>> removed_;
    CommandQueue commands_;
    std::uint64_t storage_version_ = 0;
    Tick change_tick_ = 1;
    Tick last_change_tick_ = 0;

    struct Observer {
        ObserverId id;
        TypeId event;
        Entity watched;
        std::shared_ptr<System> system;
    };
    std::vector<Observer> observers_;
    // How many observers watch each entity, so that despawning an unwatched entity does not scan them.
    std::unordered_map<Entity, std::uint32_t> watched_;
    ObserverId next_observer_ = 1;
    // Counts hook installations; archetypes cache their hook masks against it.
    std::uint64_t hooks_version_ = 0;
    const TriggerContext* trigger_ = nullptr;
};

// World access for hooks: components and resources may be read and written, structural changes are queued.
class DeferredWorld {
public:
    explicit DeferredWorld(World& world) : world_(world) {}

    bool contains(Entity e) const { return world_.contains(e); }
    template <class T>
    const T* get(Entity e) const {
        return world_.get<T>(e);
    }
    template <class T>
    Mut<T> get_mut(Entity e) {
        return world_.get_mut<T>(e);
    }
    template <class T>
    const T* get_resource() const {
        return world_.get_resource<T>();
    }
    template <class T>
    Mut<T> resource_mut() {
        return world_.resource_mut<T>();
    }
    template <class M>
    bool write_message(M message) {
        return world_.write_message(std::move(message));
    }
    // Queues work that needs the whole world; it runs when the current structural change has finished.
    template <class F>
    void queue(F&& f) {
        world_.command_queue().push(std::forward<F>(f));
    }
    // Read-only view of the whole world.
    const World& world() const { return world_; }

private:
    World& world_;
};

namespace detail {
template <class T>
void install_declared_hooks(World& world) {
    if constexpr (requires(DeferredWorld & w, HookContext c) { T::on_add(w, c); })
        world.set_on_add<T>(&T::on_add);
    if constexpr (requires(DeferredWorld & w, HookContext c) { T::on_insert(w, c); })
        world.set_on_insert<T>(&T::on_insert);
    if constexpr (requires(DeferredWorld & w, HookContext c) { T::on_replace(w, c); })
        world.set_on_replace<T>(&T::on_replace);
    if constexpr (requires(DeferredWorld & w, HookContext c) { T::on_remove(w, c); })
        world.set_on_remove<T>(&T::on_remove);
}
}  // namespace detail

}  // namespace engine
