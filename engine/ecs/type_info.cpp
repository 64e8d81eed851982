#include "engine/ecs/type_info.hpp"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace detail {
TypeId next_type_id() {
    static std::atomic<TypeId> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

std::string short_type_name(std::string_view full) {
    std::string out;
    std::size_t segment_start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // Drop the namespace segment written so far.
            out.resize(segment_start);
            ++i;
            continue;
        }
        out.push_back(c);
        if (c == '<' || c == ',' || c == ' ' || c == '(')
            segment_start = out.size();
    }
    return out;
}

std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status != 0 || !out)
        return mangled;
    return out.get();
}

std::string symbol_name(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_sname == nullptr)
        return {};
    std::string name = demangle(info.dli_sname);
    // Keep the qualified function name, not its parameter list.
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        if (name[i] == '>')
            --depth;
        if (name[i] == '(' && depth == 0)
            return name.substr(0, i);
    }
    return name;
}

}  // namespace engine
