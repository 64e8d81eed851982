#include "construction/topology/topology_plugin.hpp"

namespace kelvane_construction::topology {

void TopologyPlugin::build(engine::App&) {}

}  // namespace kelvane_construction::topology
