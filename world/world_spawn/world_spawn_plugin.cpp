#include "world/world_spawn/world_spawn_plugin.hpp"

namespace kelvane_world::world_spawn {

void WorldSpawnPlugin::build(engine::App&) {}

}  // namespace kelvane_world::world_spawn
