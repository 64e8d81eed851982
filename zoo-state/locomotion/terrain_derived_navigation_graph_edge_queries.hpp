// Grid neighbours of a navigation node, the expansion step of route planning.
#pragma once

#include <cstdint>

#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::locomotion {

// The up to four nodes sharing a cell edge with the node (across tile borders too), ascending by index; none for an
// index past the last node.
TerrainNavigationNeighbors terrain_navigation_node_neighbors(const ActiveTerrainDerivedNavigationGraph& graph,
                                                             std::uint32_t node);

}  // namespace kelvane_zoo_state::locomotion
