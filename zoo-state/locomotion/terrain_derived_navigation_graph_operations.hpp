// Queries on the terrain-derived navigation graph: node addressing, positions, the tile under a point, edges between
// nodes, and the positions an agent may use on an object's footprint. All are pure reads of the graph.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::locomotion {

// Node index of the cell at (column, row); none outside the grid or when an index product overflows 32 bits.
std::optional<std::uint32_t> terrain_navigation_node_at_cell(const ActiveTerrainDerivedNavigationGraph& graph,
                                                             std::uint32_t column, std::uint32_t row);

// Centre of the node's cell in whole centimetres (z negated), y its height; none for an index past the last node or a
// coordinate beyond the signed 32-bit range.
std::optional<TerrainNavigationPosition> terrain_navigation_node_position(
    const ActiveTerrainDerivedNavigationGraph& graph, std::uint32_t node);

// Node range of the tile containing the point (y ignored); an empty range when no tile contains it. A point on a tile
// border belongs to the tile with the larger column or row.
TerrainNavigationTileNodes terrain_navigation_tile_nodes_at_position(const ActiveTerrainDerivedNavigationGraph& graph,
                                                                     TerrainNavigationPosition position,
                                                                     std::uint16_t required_flags);

// The edge from one node to another (they need not be neighbours); kind nav_edge_kind_none when either node has no
// position.
TerrainNavigationEdge terrain_navigation_edge_between(const ActiveTerrainDerivedNavigationGraph& graph,
                                                      std::uint32_t from, std::uint32_t to);

// Where an object's footprint grid lies in the world, metres.
struct FootprintNavigationFrame {
    float origin_x = 0.0F;
    float origin_z = 0.0F;
    float cell_size = 0.0F;
};

// Fills `positions` (emptied first, capacity kept) with the positions in metres of the open, dry nodes under the
// footprint cells (i, j) that the agent fits and may use, nearest to the reference point first, without duplicates.
// Returns their number; an invalid agent, reference point or graph gives none.
std::size_t collect_footprint_navigation_positions(const ActiveTerrainDerivedNavigationGraph& graph,
                                                   std::span<const glm::ivec2> footprint,
                                                   const FootprintNavigationFrame& frame, const NavAgent& agent,
                                                   glm::vec3 reference, std::vector<glm::vec3>& positions);

}  // namespace kelvane_zoo_state::locomotion
