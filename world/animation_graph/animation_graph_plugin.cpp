#include "world/animation_graph/animation_graph_plugin.hpp"

namespace kelvane_world::animation_graph {

void AnimationGraphPlugin::build(engine::App&) {}

}  // namespace kelvane_world::animation_graph
