#include "world/physics/zoo_physics_plugin.hpp"

namespace kelvane_world::physics {

void ZooPhysicsPlugin::build(engine::App&) {}

}  // namespace kelvane_world::physics
