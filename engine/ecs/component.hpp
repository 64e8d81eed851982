// Component types as the world stores them: type-erased move and destroy, and the lifecycle hooks of a type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/type_info.hpp"

namespace engine {

using ComponentId = TypeId;

// Change ticks never wrap: 64 bits at one tick per system run outlast any session.
using Tick = std::uint64_t;

class DeferredWorld;

struct HookContext {
    Entity entity;
    ComponentId component;
};

using ComponentHook = std::function<void(DeferredWorld&, HookContext)>;

// The four lifecycle hooks of a component type. Each may be installed once.
//  - on_add: the entity did not have the component and now has it.
//  - on_insert: the component was inserted, whether new or replacing a value (after on_add).
//  - on_replace: the value is about to be overwritten or removed (also on despawn).
//  - on_remove: the component is about to be removed (also on despawn), after on_replace.
struct ComponentHooks {
    ComponentHook on_add;
    ComponentHook on_insert;
    ComponentHook on_replace;
    ComponentHook on_remove;
};

struct ComponentInfo {
    ComponentId id = 0;
    std::string name;
    std::size_t size = 0;
    std::size_t align = 1;
    bool trivially_relocatable = false;
    bool trivially_destructible = false;
    bool empty = false;
    // Move-constructs *src into uninitialised dst and destroys *src.
    void (*relocate)(void* dst, void* src) = nullptr;
    void (*destroy)(void* p) = nullptr;
    ComponentHooks hooks;
    // Which hooks are installed, so that structural changes test one mask instead of each std::function.
    static constexpr std::uint8_t kOnAdd = 1, kOnInsert = 2, kOnReplace = 4, kOnRemove = 8;
    std::uint8_t hook_mask = 0;
    bool registered = false;
};

template <class T>
ComponentInfo make_component_info() {
    static_assert(std::is_move_constructible_v<T>, "components must be movable");
    static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "components are plain value types");
    ComponentInfo info;
    info.id = type_id<T>();
    info.name = std::string(type_name<T>());
    info.size = sizeof(T);
    info.align = alignof(T);
    info.trivially_relocatable = std::is_trivially_copyable_v<T>;
    info.trivially_destructible = std::is_trivially_destructible_v<T>;
    info.empty = std::is_empty_v<T>;
    info.relocate = [](void* dst, void* src) {
        T* s = static_cast<T*>(src);
        ::new (dst) T(std::move(*s));
        s->~T();
    };
    info.destroy = [](void* p) { static_cast<T*>(p)->~T(); };
    info.registered = true;
    return info;
}

}  // namespace engine
