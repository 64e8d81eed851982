#include "construction/placement/object_placement_plugin.hpp"

namespace kelvane_construction::placement {

void ObjectPlacementPlugin::build(engine::App&) {}

}  // namespace kelvane_construction::placement
