#include "engine/ecs/system.hpp"

#include "engine/log/log.hpp"

namespace engine {

void warn_system_skipped(SystemMeta& meta, const std::string& reason) {
    if (!meta.warned.insert(reason).second)
        return;
    log::warn("engine::ecs", "system skipped because a parameter is unavailable",
              {{"system", meta.name}, {"reason", reason}});
}

namespace detail {
std::string function_system_name(const void* function, std::string_view type_name) {
    if (function) {
        std::string name = symbol_name(function);
        if (!name.empty())
            return name;
    }
    return std::string(type_name);
}
}  // namespace detail

}  // namespace engine
