// Route search over a 256 x 256 terrain-derived navigation graph: A* through the graph queries with the reusable,
// generation-stamped workspace and an indexed heap, beside a textbook A* over the same grid in a flat row-major
// array with a fresh cost array and a lazily pruned priority queue per search. Both find routes of equal cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "zoo-state/locomotion/locomotion_types.hpp"
#include "zoo-state/locomotion/navigation_workspace.hpp"
#include "zoo-state/locomotion/terrain_derived_navigation_graph_edge_queries.hpp"
#include "zoo-state/locomotion/terrain_derived_navigation_graph_operations.hpp"

namespace {

using namespace kelvane_zoo_state::locomotion;

constexpr std::uint32_t side_cells = 256;
constexpr std::uint16_t tile_side = 16;
constexpr std::uint16_t spacing_cm = 100;

// Rolling terrain with fences of closed cells that leave one gap each, alternating ends, so a route must weave.
struct Terrain {
    std::vector<std::int32_t> height_cm;  // row-major, column fastest
    std::vector<std::uint8_t> closed;
};

Terrain make_terrain() {
    Terrain terrain;
    terrain.height_cm.resize(side_cells * side_cells);
    terrain.closed.resize(side_cells * side_cells);
    for (std::uint32_t row = 0; row < side_cells; ++row) {
        for (std::uint32_t column = 0; column < side_cells; ++column) {
            const std::size_t i = std::size_t{row} * side_cells + column;
            terrain.height_cm[i] =
                static_cast<std::int32_t>(300.0 * std::sin(column * 0.05) + 200.0 * std::cos(row * 0.07));
            const bool fence_row = row % 32 == 16;
            const bool gap = (row / 32) % 2 == 0 ? column >= side_cells - 4 : column < 4;
            terrain.closed[i] = fence_row && !gap ? 1 : 0;
        }
    }
    return terrain;
}

ActiveTerrainDerivedNavigationGraph make_graph(const Terrain& terrain) {
    ActiveTerrainDerivedNavigationGraph graph;
    graph.tiles_per_row = side_cells / tile_side;
    graph.tile_rows = side_cells / tile_side;
    graph.nodes_per_tile_side = tile_side;
    graph.spacing_cm = spacing_cm;
    graph.tile_size_cm = std::uint32_t{tile_side} * spacing_cm;
    graph.nodes.resize(std::size_t{side_cells} * side_cells);
    for (std::uint32_t row = 0; row < side_cells; ++row) {
        for (std::uint32_t column = 0; column < side_cells; ++column) {
            const std::size_t i = std::size_t{row} * side_cells + column;
            TerrainNavigationNode& node = graph.nodes[*terrain_navigation_node_at_cell(graph, column, row)];
            node = {terrain.height_cm[i], 1.0F, spacing_cm, 0,
                    static_cast<std::uint16_t>(nav_node_capability_mask | (terrain.closed[i] ? nav_node_closed : 0))};
        }
    }
    return graph;
}

std::uint64_t estimate(std::int64_t dx, std::int64_t dz) {
    return static_cast<std::uint64_t>(10.0 * std::sqrt(static_cast<double>(dx * dx + dz * dz)));
}

// A* over the navigation graph in the reusable workspace.
class GraphSearch {
public:
    explicit GraphSearch(const ActiveTerrainDerivedNavigationGraph& graph) : graph_(graph) {
        resize_path_search_scratch(scratch_, static_cast<std::uint32_t>(graph.nodes.size()), 1024);
    }

    std::uint64_t run(std::uint32_t start, std::uint32_t goal) {
        begin_path_search_generation(scratch_);
        const TerrainNavigationPosition goal_position = *terrain_navigation_node_position(graph_, goal);
        const auto heuristic = [&](std::uint32_t node) {
            const TerrainNavigationPosition p = *terrain_navigation_node_position(graph_, node);
            return estimate(std::int64_t{p.x} - goal_position.x, std::int64_t{p.z} - goal_position.z);
        };
        write(start, 0, no_navigation_node);
        push({0, heuristic(start), start});
        while (!scratch_.open_heap.empty()) {
            const PathSearchOpenEntry current = pop();
            if (current.node == goal) {
                for (std::uint32_t n = goal; n != no_navigation_node; n = scratch_.predecessors[n]) {
                    scratch_.path_nodes.push_back(n);
                }
                return current.cost;
            }
            scratch_.closed[current.node] = 1;
            const TerrainNavigationNeighbors neighbors = terrain_navigation_node_neighbors(graph_, current.node);
            for (std::uint8_t k = 0; k < neighbors.count; ++k) {
                const std::uint32_t next = neighbors.nodes[k];
                if (scratch_.closed[next] != 0 || (graph_.nodes[next].flags & nav_node_closed) != 0) {
                    continue;
                }
                const TerrainNavigationEdge edge = terrain_navigation_edge_between(graph_, current.node, next);
                const std::uint64_t cost = current.cost + edge.cost;
                if (scratch_.stamps[next] == scratch_.generation && scratch_.costs[next] <= cost) {
                    continue;
                }
                write(next, cost, current.node);
                const PathSearchOpenEntry entry{cost, cost + heuristic(next), next};
                if (scratch_.heap_positions[next] == path_slot_none) {
                    push(entry);
                } else {
                    scratch_.open_heap[scratch_.heap_positions[next]] = entry;
                    sift_up(scratch_.heap_positions[next]);
                }
            }
        }
        return path_cost_unknown;
    }

private:
    static bool before(const PathSearchOpenEntry& a, const PathSearchOpenEntry& b) {
        if (a.estimate != b.estimate) {
            return a.estimate < b.estimate;
        }
        if (a.cost != b.cost) {
            return a.cost < b.cost;
        }
        return a.node < b.node;
    }

    void write(std::uint32_t node, std::uint64_t cost, std::uint32_t predecessor) {
        scratch_.costs[node] = cost;
        scratch_.predecessors[node] = predecessor;
        scratch_.stamps[node] = scratch_.generation;
    }

    void place(std::size_t slot, const PathSearchOpenEntry& entry) {
        scratch_.open_heap[slot] = entry;
        scratch_.heap_positions[entry.node] = static_cast<std::uint32_t>(slot);
    }

    void push(const PathSearchOpenEntry& entry) {
        scratch_.open_heap.push_back(entry);
        scratch_.heap_positions[entry.node] = static_cast<std::uint32_t>(scratch_.open_heap.size() - 1);
        sift_up(scratch_.open_heap.size() - 1);
    }

    PathSearchOpenEntry pop() {
        auto& heap = scratch_.open_heap;
        const PathSearchOpenEntry top = heap.front();
        scratch_.heap_positions[top.node] = path_slot_none;
        const PathSearchOpenEntry last = heap.back();
        heap.pop_back();
        if (!heap.empty()) {
            std::size_t slot = 0;
            for (;;) {
                std::size_t child = slot * 2 + 1;
                if (child >= heap.size()) {
                    break;
                }
                if (child + 1 < heap.size() && before(heap[child + 1], heap[child])) {
                    ++child;
                }
                if (!before(heap[child], last)) {
                    break;
                }
                place(slot, heap[child]);
                slot = child;
            }
            place(slot, last);
        }
        return top;
    }

    void sift_up(std::size_t slot) {
        auto& heap = scratch_.open_heap;
        const PathSearchOpenEntry moving = heap[slot];
        while (slot > 0) {
            const std::size_t parent = (slot - 1) / 2;
            if (!before(moving, heap[parent])) {
                break;
            }
            place(slot, heap[parent]);
            slot = parent;
        }
        place(slot, moving);
    }

    const ActiveTerrainDerivedNavigationGraph& graph_;
    PathSearchScratch scratch_;
};

// Textbook A* over the flat grid: same edge costs (ten times the integer 3D distance), same estimate.
std::uint64_t flat_search(const Terrain& terrain, std::uint32_t start, std::uint32_t goal) {
    const std::size_t count = terrain.height_cm.size();
    std::vector<std::uint64_t> costs(count, path_cost_unknown);
    std::vector<std::uint32_t> predecessors(count, no_navigation_node);
    using Entry = std::pair<std::uint64_t, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const auto column_of = [](std::uint32_t i) { return static_cast<std::int64_t>(i % side_cells); };
    const auto row_of = [](std::uint32_t i) { return static_cast<std::int64_t>(i / side_cells); };
    const auto heuristic = [&](std::uint32_t i) {
        return estimate((column_of(i) - column_of(goal)) * spacing_cm, (row_of(i) - row_of(goal)) * spacing_cm);
    };
    costs[start] = 0;
    open.emplace(heuristic(start), start);
    while (!open.empty()) {
        const auto [priority, current] = open.top();
        open.pop();
        const std::uint64_t cost = costs[current];
        if (priority != cost + heuristic(current)) {
            continue;  // a stale entry
        }
        if (current == goal) {
            return cost;
        }
        const std::int64_t column = column_of(current);
        const std::int64_t row = row_of(current);
        const std::int64_t offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& offset : offsets) {
            const std::int64_t c = column + offset[0];
            const std::int64_t r = row + offset[1];
            if (c < 0 || r < 0 || c >= side_cells || r >= side_cells) {
                continue;
            }
            const auto next = static_cast<std::uint32_t>(r * side_cells + c);
            if (terrain.closed[next] != 0) {
                continue;
            }
            const std::int64_t dy = terrain.height_cm[next] - terrain.height_cm[current];
            const auto step = static_cast<std::uint64_t>(
                std::sqrt(static_cast<double>(spacing_cm * spacing_cm + dy * dy)));  // exact for these small values
            const std::uint64_t next_cost = cost + 10 * step;
            if (next_cost < costs[next]) {
                costs[next] = next_cost;
                predecessors[next] = current;
                open.emplace(next_cost + heuristic(next), next);
            }
        }
    }
    return path_cost_unknown;
}

void BM_NavigationGraphAStar(benchmark::State& state) {
    const Terrain terrain = make_terrain();
    const ActiveTerrainDerivedNavigationGraph graph = make_graph(terrain);
    GraphSearch search(graph);
    const std::uint32_t start = *terrain_navigation_node_at_cell(graph, 0, 0);
    const std::uint32_t goal = *terrain_navigation_node_at_cell(graph, side_cells - 1, side_cells - 1);
    const std::uint64_t expected = flat_search(terrain, 0, side_cells * side_cells - 1);
    if (search.run(start, goal) != expected || expected == path_cost_unknown) {
        state.SkipWithError("the graph search and the flat search disagree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.run(start, goal));
    }
    state.counters["route_cost"] = static_cast<double>(expected);
}
BENCHMARK(BM_NavigationGraphAStar)->Unit(benchmark::kMicrosecond);

void BM_FlatGridAStarBaseline(benchmark::State& state) {
    const Terrain terrain = make_terrain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(flat_search(terrain, 0, side_cells * side_cells - 1));
    }
}
BENCHMARK(BM_FlatGridAStarBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
