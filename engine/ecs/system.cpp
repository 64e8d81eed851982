#include "engine/ecs/system.hpp"

#include "engine/log/log.hpp"

namespace engine {

void warn_system_skipped(SystemMeta& meta, const std::string& reason) {
    if (!meta.warned.insert(reason).second)
        return;
    log::warn("engine::ecs", "system skipped because a parameter is unavailable",
              {{"system", meta.name}, {"reason", reason}});
}

namespace {
using Kind = ParamAccess::Kind;

// Why two parameters cannot be used together, or empty when they can.
std::string conflict(const ParamAccess& a, const ParamAccess& b) {
    bool a_reaches = a.world || a.reaches_data || !a.resources.empty();
    bool b_reaches = b.world || b.reaches_data || !b.resources.empty();
    if ((a.world && b_reaches) || (b.world && a_reaches))
        return "World& may change the structure or resources the other parameter holds";
    for (auto [ra, ka] : a.resources)
        for (auto [rb, kb] : b.resources) {
            if (ra != rb)
                continue;
            if ((ka == Kind::WriteMessages && kb != Kind::WriteMessages) ||
                (kb == Kind::WriteMessages && ka != Kind::WriteMessages))
                return "writing messages may move the buffers the other parameter reads";
            if ((ka == Kind::ReadMessages && kb == Kind::WriteValue) ||
                (kb == Kind::ReadMessages && ka == Kind::WriteValue))
                return "writing the message buffers may free messages the reader holds";
        }
    return {};
}
}  // namespace

void check_param_conflicts(std::string_view system, const std::vector<ParamAccess>& params) {
    for (std::size_t i = 0; i < params.size(); ++i)
        for (std::size_t j = i + 1; j < params.size(); ++j) {
            std::string why = conflict(params[i], params[j]);
            if (!why.empty())
                fatal(fmt::format("system {} has conflicting parameters {} and {}: {}", system, params[i].param,
                                  params[j].param, why));
        }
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
