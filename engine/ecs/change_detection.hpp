// Access wrappers that record writes. A value counts as changed only when it is written through `write`, `set`
// or a `set_if_neq` that stores a different value; reading never marks it.
#pragma once

#include <utility>

#include "engine/ecs/component.hpp"

namespace engine {

// Ticks of one value, seen from the running system: `last_run` is when it last ran, `this_run` is now.
struct Ticks {
    Tick* added = nullptr;
    Tick* changed = nullptr;
    Tick last_run = 0;
    Tick this_run = 0;

    bool is_added() const { return *added > last_run; }
    bool is_changed() const { return *changed > last_run; }
    void mark_changed() const { *changed = this_run; }
};

// Mutable access to a component or resource value.
template <class T>
class Mut {
public:
    Mut() = default;
    Mut(T* value, Ticks ticks) : value_(value), ticks_(ticks) {}

    explicit operator bool() const { return value_ != nullptr; }

    const T& get() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }

    // The write path: marks the value changed and returns it for writing.
    T& write() {
        ticks_.mark_changed();
        return *value_;
    }
    void set(T value) { write() = std::move(value); }
    // Stores `value` only when it differs; returns whether it stored. An equal value stays unmarked.
    bool set_if_neq(const T& value) {
        if (*value_ == value)
            return false;
        write() = value;
        return true;
    }
    // Writes without marking, for bookkeeping that must not wake change-driven systems.
    T& bypass_change_detection() { return *value_; }
    void set_changed() { ticks_.mark_changed(); }

    bool is_added() const { return ticks_.is_added(); }
    bool is_changed() const { return ticks_.is_changed(); }
    Tick last_changed() const { return *ticks_.changed; }

private:
    T* value_ = nullptr;
    Ticks ticks_;
};

// Read access to a component together with its change state.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const T* value, Ticks ticks) : value_(value), ticks_(ticks) {}

    explicit operator bool() const { return value_ != nullptr; }
    const T& get() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }
    bool is_added() const { return ticks_.is_added(); }
    bool is_changed() const { return ticks_.is_changed(); }

private:
    const T* value_ = nullptr;
    Ticks ticks_;
};

}  // namespace engine
