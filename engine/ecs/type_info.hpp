// Process-wide type identities and readable type names, shared by components, resources and messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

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
