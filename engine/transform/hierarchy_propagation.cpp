#include "engine/transform/hierarchy_propagation.hpp"

#include <fmt/format.h>

#include "engine/log/log.hpp"

namespace engine::detail {

void warn_hierarchy_cycle(std::string_view what, Entity entity) {
    log::warn("engine::transform", fmt::format("{} hierarchy has a cycle", what),
              {{"entity", fmt::format("{}", entity)}, {"max_depth", kMaxHierarchyDepth}});
}

}  // namespace engine::detail
