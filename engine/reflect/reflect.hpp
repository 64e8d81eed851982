// Values seen through reflection: a dynamic value (one built at run time, not typed) and the operations between it
// and a typed value: reading a value as a dynamic one, building a value from a dynamic one, and applying a dynamic
// value onto a value in place. Field-less enumerations are reflected from their enumerators' names:
//
//     enum class Weather : std::uint8_t { Sunny, Rain };
//     engine::from_reflect<Weather>(engine::DynamicValue::enumeration("Rain"));  // Weather::Rain
//     Weather w = Weather::Sunny;
//     engine::apply_reflect(w, engine::DynamicValue::enumeration("Snow"));  // UnknownVariant; w stays Sunny
#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include <tl/expected.hpp>

#include "engine/reflect/type_info.hpp"

namespace engine {

// A value described at run time: its kind and, for an enumeration, its variant by name.
struct DynamicValue {
    ReflectKind kind = ReflectKind::Opaque;
    std::string variant_name;

    static DynamicValue enumeration(std::string variant) { return {ReflectKind::Enum, std::move(variant)}; }
    friend bool operator==(const DynamicValue&, const DynamicValue&) = default;
};

struct ReflectApplyError {
    enum class Kind : std::uint8_t { MismatchedKinds, UnknownVariant };
    Kind kind = Kind::MismatchedKinds;
    ReflectKind expected = ReflectKind::Opaque;
    ReflectKind received = ReflectKind::Opaque;
    std::string type_path;     // UnknownVariant: the type applied onto
    std::string variant_name;  // UnknownVariant: the name given
    // "kind mismatch: expected enum, received struct" / "variant `Paused` does not exist on `a::b::GamePhase`".
    std::string message() const;
};

// The types reflection can describe so far.
template <class T>
concept Reflectable = std::is_enum_v<T>;

template <Reflectable T>
const TypeInfo& reflected_type_info() {
    static const TypeInfo info = TypeInfo::of_enum<T>();
    return info;
}

// The value as a dynamic one (an enumeration value outside the declared enumerators reads as an unnamed variant).
template <Reflectable T>
DynamicValue to_dynamic(const T& value) {
    const VariantInfo* variant = reflected_type_info<T>().variant_at(static_cast<std::size_t>(value));
    return DynamicValue::enumeration(variant ? variant->name : std::string());
}

// A value built from a dynamic one: only an enumeration whose variant name is one of T's, compared exactly.
template <Reflectable T>
std::optional<T> from_reflect(const DynamicValue& value) {
    if (value.kind != ReflectKind::Enum)
        return std::nullopt;
    const VariantInfo* variant = reflected_type_info<T>().variant(value.variant_name);
    if (!variant)
        return std::nullopt;
    return static_cast<T>(variant->index);
}

// Sets `target` by the dynamic value's variant name; on error `target` keeps its value.
template <Reflectable T>
tl::expected<void, ReflectApplyError> apply_reflect(T& target, const DynamicValue& value) {
    const TypeInfo& info = reflected_type_info<T>();
    if (value.kind != info.kind())
        return tl::unexpected(
            ReflectApplyError{ReflectApplyError::Kind::MismatchedKinds, info.kind(), value.kind, {}, {}});
    auto built = from_reflect<T>(value);
    if (!built) {
        return tl::unexpected(ReflectApplyError{ReflectApplyError::Kind::UnknownVariant, info.kind(), value.kind,
                                                info.type_path(), value.variant_name});
    }
    target = *built;
    return {};
}

}  // namespace engine
