// Set-up and upkeep of the state route planning keeps beside the navigation graph: the per-edge blocker overlay, the
// spatial grid of agents and the reusable route-search workspace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::locomotion {

// The entities blocking the directed edge (from, to); empty when the edge has none.
std::span<const std::uint64_t> navigation_overlay_edge_blockers(const NavigationEdgeBlockerMap& edge_blockers,
                                                                std::uint32_t from, std::uint32_t to);

// Installs a freshly built blocker map (lists sorted here). The revision grows only when the map differs from the
// installed one, so consumers watching it rebuild only on real changes.
void install_navigation_overlay_blockers(NavigationOverlay& overlay, NavigationEdgeBlockerMap blockers);

// Sets the grid up with empty buckets; false, with the grid unchanged, for a non-finite origin, a cell size that is
// not a finite positive value, no cells, more cells than 32-bit offsets can address or an item capacity they cannot
// address.
bool configure_spatial_grid(SpatialGrid& grid, float origin_x, float origin_z, float cell_size, std::uint32_t columns,
                            std::uint32_t rows, std::uint64_t item_capacity);

// Sizes the workspace to a graph of `node_count` nodes (rebuilding its per-node arrays only when the count changed) and
// makes the path buffer hold at least `path_capacity` nodes.
void resize_path_search_scratch(PathSearchScratch& scratch, std::uint32_t node_count, std::size_t path_capacity);

// Starts a new search: costs and predecessors of earlier searches become stale through the generation stamp.
void begin_path_search_generation(PathSearchScratch& scratch);

RoutePositionBuffer new_route_position_buffer(std::size_t capacity);

}  // namespace kelvane_zoo_state::locomotion
