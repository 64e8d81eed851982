// The reflection registry: the reflected types of the program by type id, type path and short path, each with
// its type info and its type data (small records of type-erased operations that code holding only a type id or a
// path uses). Registering a type adds the two type data every reflected type has: ReflectFromReflect and
// ReflectFromPtr.
//
//     engine::register_type<GamePhase>(app);
//     const auto& registry = app.world().resource<engine::TypeRegistry>();
//     const engine::TypeRegistration* phase = registry.get_with_type_path(
//         "kelvane_game_assets::application_lifecycle::GamePhase");
//     const auto* from_ptr = phase->data<engine::ReflectFromPtr>();
//     from_ptr->apply(&some_phase, engine::DynamicValue::enumeration("MainMenu"));
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/reflect/reflect.hpp"

namespace engine {

// Type data: builds a value of the registered type from a dynamic value; nothing when the value does not
// describe one.
struct ReflectFromReflect {
    std::optional<std::any> (*from_reflect)(const DynamicValue& value) = nullptr;

    template <Reflectable T>
    static ReflectFromReflect of() {
        return {[](const DynamicValue& value) -> std::optional<std::any> {
            if (auto built = engine::from_reflect<T>(value))
                return std::any(*built);
            return std::nullopt;
        }};
    }
};

// Type data: a value of the registered type seen in place through an untyped pointer, which must point at a live
// value of that type: read as a dynamic value, or changed by applying one.
struct ReflectFromPtr {
    TypeId type = 0;
    DynamicValue (*as_dynamic)(const void* value) = nullptr;
    tl::expected<void, ReflectApplyError> (*apply)(void* value, const DynamicValue& dynamic) = nullptr;

    template <Reflectable T>
    static ReflectFromPtr of() {
        return {
            type_id<T>(), [](const void* value) { return to_dynamic(*static_cast<const T*>(value)); },
            [](void* value, const DynamicValue& dynamic) { return apply_reflect(*static_cast<T*>(value), dynamic); }};
    }
};

class TypeRegistration {
public:
    explicit TypeRegistration(TypeInfo info) : info_(std::move(info)) {}

    const TypeInfo& type_info() const { return info_; }
    // Adds or replaces type data of kind D.
    template <class D>
    void insert(D data) {
        data_.insert_or_assign(type_id<D>(), std::any(std::move(data)));
    }
    template <class D>
    const D* data() const {
        auto it = data_.find(type_id<D>());
        return it == data_.end() ? nullptr : std::any_cast<D>(&it->second);
    }

private:
    TypeInfo info_;
    std::unordered_map<TypeId, std::any> data_;
};

// A world resource. Registration happens while the application is built; lookups may run from any system.
class TypeRegistry {
public:
    // Registers T with its type info and its ReflectFromReflect and ReflectFromPtr data; a type registered
    // already keeps its registration (and the type data added to it).
    template <Reflectable T>
    TypeRegistration& register_type() {
        if (TypeRegistration* known = get_mut(type_id<T>()))
            return *known;
        TypeRegistration& registration = add(TypeRegistration(reflected_type_info<T>()));
        registration.insert(ReflectFromReflect::of<T>());
        registration.insert(ReflectFromPtr::of<T>());
        return registration;
    }

    const TypeRegistration* get(TypeId id) const;
    const TypeRegistration* get_with_type_path(std::string_view type_path) const;
    // None when no type, or more than one, has this short path.
    const TypeRegistration* get_with_short_path(std::string_view short_path) const;
    template <class D>
    const D* data(TypeId id) const {
        const TypeRegistration* registration = get(id);
        return registration ? registration->data<D>() : nullptr;
    }
    TypeRegistration* get_mut(TypeId id);

private:
    TypeRegistration& add(TypeRegistration registration);

    // Registrations stay where they are when more are added.
    std::vector<std::unique_ptr<TypeRegistration>> registrations_;
    std::unordered_map<TypeId, TypeRegistration*> by_id_;
};

// Registers T in the application's TypeRegistry, creating the registry when it does not exist yet.
template <Reflectable T>
TypeRegistration& register_type(App& app) {
    app.init_resource<TypeRegistry>();
    return app.world().resource<TypeRegistry>().register_type<T>();
}

}  // namespace engine
