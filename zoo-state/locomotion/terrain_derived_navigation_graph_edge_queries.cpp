#include "zoo-state/locomotion/terrain_derived_navigation_graph_edge_queries.hpp"

#include <optional>
#include <utility>

#include "zoo-state/locomotion/terrain_derived_navigation_graph_operations.hpp"

namespace kelvane_zoo_state::locomotion {

TerrainNavigationNeighbors terrain_navigation_node_neighbors(const ActiveTerrainDerivedNavigationGraph& graph,
                                                             std::uint32_t node) {
    TerrainNavigationNeighbors neighbors{};
    neighbors.graph = &graph;
    neighbors.origin = node;
    const std::uint32_t side = graph.nodes_per_tile_side;
    std::uint32_t per_tile = 0;
    if (node >= graph.nodes.size() || graph.tiles_per_row == 0 || side == 0 ||
        __builtin_mul_overflow(side, side, &per_tile)) {
        return neighbors;
    }
    const std::uint32_t tile = node / per_tile;
    const std::uint32_t inside = node % per_tile;
    const std::uint64_t column = std::uint64_t{tile % graph.tiles_per_row} * side + inside / side;
    const std::uint64_t row = std::uint64_t{tile / graph.tiles_per_row} * side + inside % side;
    if (column >= 0xFFFF'FFFFULL || row >= 0xFFFF'FFFFULL) {
        return neighbors;  // keeps column + 1 and row + 1 within 32 bits
    }
    const auto c = static_cast<std::uint32_t>(column);
    const auto r = static_cast<std::uint32_t>(row);

    const auto consider = [&](std::uint32_t candidate_column, std::uint32_t candidate_row) {
        if (const auto index = terrain_navigation_node_at_cell(graph, candidate_column, candidate_row)) {
            neighbors.nodes[neighbors.count++] = *index;
        }
    };
    if (c > 0) {
        consider(c - 1, r);
    }
    consider(c + 1, r);
    if (r > 0) {
        consider(c, r - 1);
    }
    consider(c, r + 1);

    for (std::uint8_t i = 1; i < neighbors.count; ++i) {
        for (std::uint8_t j = i; j > 0 && neighbors.nodes[j] < neighbors.nodes[j - 1]; --j) {
            std::swap(neighbors.nodes[j], neighbors.nodes[j - 1]);
        }
    }
    return neighbors;
}

}  // namespace kelvane_zoo_state::locomotion
