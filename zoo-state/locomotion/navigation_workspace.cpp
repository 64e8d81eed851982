#include "zoo-state/locomotion/navigation_workspace.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kelvane_zoo_state::locomotion {

namespace {

void sort_blockers(std::vector<std::uint64_t>& list) {
    if (list.size() <= 20) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            const std::uint64_t moving = list[i];
            std::size_t j = i;
            for (; j > 0 && moving < list[j - 1]; --j) {
                list[j] = list[j - 1];
            }
            list[j] = moving;
        }
    } else {
        std::sort(list.begin(), list.end());
    }
}

bool same_blockers(const NavigationEdgeBlockerMap& installed, const NavigationEdgeBlockerMap& candidate) {
    if (installed.size() != candidate.size()) {
        return false;
    }
    for (const auto& [key, list] : candidate) {
        const auto found = installed.find(key);
        if (found == installed.end() || found->second != list) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const std::uint64_t> navigation_overlay_edge_blockers(const NavigationEdgeBlockerMap& edge_blockers,
                                                                std::uint32_t from, std::uint32_t to) {
    const auto found = edge_blockers.find(NavigationEdgeKey{from, to});
    if (found == edge_blockers.end()) {
        return {};
    }
    return found->second;
}

void install_navigation_overlay_blockers(NavigationOverlay& overlay, NavigationEdgeBlockerMap blockers) {
    for (auto& [key, list] : blockers) {
        sort_blockers(list);
    }
    if (same_blockers(overlay.edge_blockers, blockers)) {
        return;
    }
    overlay.edge_blockers = std::move(blockers);
    ++overlay.revision;
}

bool configure_spatial_grid(SpatialGrid& grid, float origin_x, float origin_z, float cell_size, std::uint32_t columns,
                            std::uint32_t rows, std::uint64_t item_capacity) {
    constexpr std::uint64_t addressable = std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t cells = std::uint64_t{columns} * rows;
    if (!std::isfinite(origin_x) || !std::isfinite(origin_z) || !std::isfinite(cell_size) || !(cell_size > 0.0F) ||
        cells == 0 || cells >= addressable || item_capacity > addressable) {
        return false;
    }
    grid.origin_x = origin_x;
    grid.origin_z = origin_z;
    grid.cell_size = cell_size;
    grid.columns = columns;
    grid.rows = rows;
    grid.cell_start.assign(cells + 1, 0);
    grid.cell_fill.assign(cells, 0);
    grid.items = std::vector<std::uint64_t>{};
    grid.items.reserve(item_capacity);
    return true;
}

void resize_path_search_scratch(PathSearchScratch& scratch, std::uint32_t node_count, std::size_t path_capacity) {
    if (scratch.costs.size() != node_count) {
        scratch.costs.assign(node_count, path_cost_unknown);
        scratch.predecessors.assign(node_count, no_navigation_node);
        scratch.stamps.assign(node_count, 0);
        scratch.closed.assign(node_count, 0);
        scratch.heap_positions.assign(node_count, path_slot_none);
        scratch.open_heap = std::vector<PathSearchOpenEntry>{};
        scratch.open_heap.reserve(node_count);
        scratch.generation = 0;
    }
    if (scratch.path_nodes.capacity() < path_capacity) {
        scratch.path_nodes = std::vector<std::uint32_t>{};
        scratch.path_nodes.reserve(path_capacity);
    }
}

void begin_path_search_generation(PathSearchScratch& scratch) {
    scratch.open_heap.clear();
    scratch.path_nodes.clear();
    std::fill(scratch.closed.begin(), scratch.closed.end(), std::uint8_t{0});
    std::fill(scratch.heap_positions.begin(), scratch.heap_positions.end(), path_slot_none);
    if (scratch.generation == std::numeric_limits<std::uint32_t>::max()) {
        std::fill(scratch.stamps.begin(), scratch.stamps.end(), 0U);
        scratch.generation = 1;
    } else {
        ++scratch.generation;
    }
}

RoutePositionBuffer new_route_position_buffer(std::size_t capacity) {
    RoutePositionBuffer buffer;
    buffer.positions.reserve(capacity);
    return buffer;
}

}  // namespace kelvane_zoo_state::locomotion
