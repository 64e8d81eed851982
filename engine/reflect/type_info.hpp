// What reflection knows of a type without a value: its path (library, module and name), its kind and, for an
// enumeration, its variants with their names and indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ecs/type_info.hpp"

namespace engine {

enum class ReflectKind : std::uint8_t { Struct, TupleStruct, Tuple, List, Array, Map, Set, Enum, Opaque };

// "struct", "tuple struct", "tuple", "list", "array", "map", "set", "enum" or "opaque".
std::string_view to_string(ReflectKind kind);

// One variant of a reflected enumeration (only variants without fields so far).
struct VariantInfo {
    std::string name;
    std::size_t index = 0;
    friend bool operator==(const VariantInfo&, const VariantInfo&) = default;
};

class TypeInfo {
public:
    // A type under its full path ("library::module::Type"); variants only for an enumeration.
    TypeInfo(TypeId id, std::string_view type_path, ReflectKind kind, std::vector<VariantInfo> variants = {});

    // A field-less enumeration: its path as the compiler spells it, and its enumerators numbered 0, 1, ... in
    // declaration order (the first number without an enumerator ends the list; at most 63 variants).
    template <class E>
    requires std::is_enum_v<E>
    static TypeInfo of_enum();

    TypeId id() const { return id_; }
    ReflectKind kind() const { return kind_; }
    // "kelvane_game_assets::application_lifecycle::GamePhase".
    const std::string& type_path() const { return type_path_; }
    // The path without namespaces, also inside template arguments: "GamePhase", "State<GamePhase>".
    const std::string& short_path() const { return short_path_; }
    // Everything before the type's own name: "kelvane_game_assets::application_lifecycle"; none at global scope.
    std::optional<std::string_view> module_path() const;
    // The first segment of the module path, the library that declares the type: "kelvane_game_assets".
    std::optional<std::string_view> library_name() const;

    std::span<const VariantInfo> variants() const { return variants_; }
    const VariantInfo* variant(std::string_view name) const;
    const VariantInfo* variant_at(std::size_t index) const;
    // The type path, "::" and the variant name.
    std::string variant_path(const VariantInfo& variant) const;

private:
    TypeId id_;
    ReflectKind kind_;
    std::string type_path_;
    std::string short_path_;
    std::size_t module_end_;  // length of the module path; 0 when there is none
    std::vector<VariantInfo> variants_;
};

namespace detail {
template <class E, std::size_t... I>
std::vector<VariantInfo> enum_variants(std::index_sequence<I...>) {
    static constexpr auto names = enum_value_names<E>(std::index_sequence<I...>{});
    // A variant at the last number looked at means the enumeration may go on beyond it: refuse it rather than cut it.
    static_assert(names.back().empty() || names.back().front() == '(',
                  "a reflected enumeration has fewer variants than the numbers looked at");
    std::vector<VariantInfo> variants;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view raw = names[i];
        // A number without an enumerator prints as a cast, "(E)5".
        if (raw.empty() || raw.front() == '(')
            break;
        const auto colon = raw.rfind("::");
        variants.push_back({std::string(colon == std::string_view::npos ? raw : raw.substr(colon + 2)), i});
    }
    return variants;
}
}  // namespace detail

template <class E>
requires std::is_enum_v<E> TypeInfo TypeInfo::of_enum() {
    return TypeInfo(type_id<E>(), type_name<E>(), ReflectKind::Enum,
                    detail::enum_variants<E>(std::make_index_sequence<64>{}));
}

}  // namespace engine
