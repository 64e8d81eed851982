// Process-wide type identities and readable type names, shared by components, resources and messages.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

using TypeId = std::uint32_t;

namespace detail {
TypeId next_type_id();

// The compiler's spelling of T, taken from the signature of this function.
template <class T>
constexpr std::string_view raw_type_name() {
    std::string_view s = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    auto start = s.find(key) + key.size();
    auto end = s.find_first_of(";]", start);
    return s.substr(start, end - start);
}
}  // namespace detail

// A small dense id per C++ type, assigned on first use. Thread-safe.
template <class T>
TypeId type_id() {
    static const TypeId id = detail::next_type_id();
    return id;
}

namespace detail {
template <auto V>
constexpr std::string_view raw_value_name() {
    std::string_view s = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "V = ";
    auto start = s.find(key) + key.size();
    auto end = s.find_first_of(";]", start);
    return s.substr(start, end - start);
}
template <class E, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> enum_value_names(std::index_sequence<I...>) {
    return {raw_value_name<static_cast<E>(I)>()...};
}
}  // namespace detail

// The bare name of an enumerator ("Ui" for FramePhaseSet::Ui) for values 0 to 63; otherwise the number.
template <class E>
requires std::is_enum_v<E> std::string enum_name(E value) {
    static constexpr auto names = detail::enum_value_names<E>(std::make_index_sequence<64>{});
    auto index = static_cast<std::int64_t>(value);
    if (index >= 0 && index < 64) {
        std::string_view raw = names[static_cast<std::size_t>(index)];
        // Values without an enumerator print as a cast, "(E)7".
        if (!raw.empty() && raw.front() != '(') {
            auto colon = raw.rfind("::");
            return std::string(colon == std::string_view::npos ? raw : raw.substr(colon + 2));
        }
    }
    return std::to_string(index);
}

// The fully qualified name of T, as the compiler spells it ("kelvane_fpk::ArchiveSet").
template <class T>
constexpr std::string_view type_name() {
    return detail::raw_type_name<T>();
}

// The name without namespaces or template arguments' namespaces ("ArchiveSet").
std::string short_type_name(std::string_view full);

// A readable name for a function or closure at `address`, resolved from the program's symbols; empty when none.
std::string symbol_name(const void* address);

// Demangles a C++ ABI name; returns the input when it is not a mangled name.
std::string demangle(const char* mangled);

}  // namespace engine
