// A small navigation graph built in code: every node open land with the construction's flags and clearance.
#pragma once

#include <cstdint>

#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::locomotion::testing {

inline ActiveTerrainDerivedNavigationGraph make_navigation_graph(std::uint32_t tiles_per_row, std::uint32_t tile_rows,
                                                                 std::uint16_t side, std::uint16_t spacing_cm) {
    ActiveTerrainDerivedNavigationGraph graph;
    graph.tiles_per_row = tiles_per_row;
    graph.tile_rows = tile_rows;
    graph.nodes_per_tile_side = side;
    graph.spacing_cm = spacing_cm;
    graph.tile_size_cm = std::uint32_t{side} * spacing_cm;
    graph.nodes.assign(std::size_t{tiles_per_row} * tile_rows * side * side,
                       TerrainNavigationNode{0, 1.0F, spacing_cm, 0, nav_node_capability_mask});
    return graph;
}

}  // namespace kelvane_zoo_state::locomotion::testing
