#include "engine/reflect/type_registry.hpp"

namespace engine {

const TypeRegistration* TypeRegistry::get(TypeId id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

TypeRegistration* TypeRegistry::get_mut(TypeId id) {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

const TypeRegistration* TypeRegistry::get_with_type_path(std::string_view type_path) const {
    for (const auto& registration : registrations_)
        if (registration->type_info().type_path() == type_path)
            return registration.get();
    return nullptr;
}

const TypeRegistration* TypeRegistry::get_with_short_path(std::string_view short_path) const {
    const TypeRegistration* found = nullptr;
    for (const auto& registration : registrations_) {
        if (registration->type_info().short_path() != short_path)
            continue;
        if (found)
            return nullptr;
        found = registration.get();
    }
    return found;
}

TypeRegistration& TypeRegistry::add(TypeRegistration registration) {
    registrations_.push_back(std::make_unique<TypeRegistration>(std::move(registration)));
    TypeRegistration& added = *registrations_.back();
    by_id_.emplace(added.type_info().id(), &added);
    return added;
}

}  // namespace engine
