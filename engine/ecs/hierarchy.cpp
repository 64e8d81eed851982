#include "engine/ecs/hierarchy.hpp"

#include <unordered_set>

#include "engine/ecs/commands.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace detail {
void warn_missing_entity(Entity e, std::string_view command) {
    log::warn("engine::ecs", "command dropped because its entity does not exist",
              {{"entity", fmt::format("{}", e)}, {"command", command}});
}

void warn_relationship_target_missing(Entity source, Entity target, std::string_view relationship) {
    log::warn(
        "engine::ecs", "relationship removed because its target does not exist",
        {{"source", fmt::format("{}", source)}, {"target", fmt::format("{}", target)}, {"relationship", relationship}});
}
}  // namespace detail

bool despawn_recursive(World& world, Entity e) {
    if (!world.contains(e))
        return false;
    // Pre-order walk; despawning in reverse removes every descendant before its ancestors. An entity already
    // visited is not walked again, so a ChildOf cycle ends the walk instead of growing it forever.
    std::vector<Entity> order;
    std::unordered_set<Entity> visited;
    std::vector<Entity> stack{e};
    while (!stack.empty()) {
        Entity current = stack.back();
        stack.pop_back();
        if (!visited.insert(current).second)
            continue;
        order.push_back(current);
        if (const Children* children = world.get<Children>(current))
            for (auto it = children->entities.rbegin(); it != children->entities.rend(); ++it)
                stack.push_back(*it);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        world.despawn(*it);
    return true;
}

}  // namespace engine
