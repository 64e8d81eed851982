// Shared locomotion state of the zoo: the terrain-derived navigation graph every ground agent moves over, the agent
// record matched against it, the navigation overlay, spatial grid and route-search workspace kept beside it, and the
// goals an agent is navigating or docking towards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::locomotion {

// Capability classes an agent may use; the low four bits are matched against navigation node flags.
struct NavFlags {
    std::uint16_t bits = 0;
};

// Component of every ground agent.
struct NavAgent {
    float radius = 0.0F;            // clearance the agent needs, metres
    float max_speed = 0.0F;         // metres per second
    float max_acceleration = 0.0F;  // metres per second squared
    NavFlags flags;
};

// Node flag bits.
inline constexpr std::uint16_t nav_node_capability_mask = 0x0F;
inline constexpr std::uint16_t nav_node_closed = 0x20;
inline constexpr std::uint16_t nav_node_water = 0x40;
inline constexpr std::uint16_t nav_node_marked = 0x80;

// One terrain cell of the navigation graph.
struct TerrainNavigationNode {
    std::int32_t height_cm = 0;
    float surface_normal_y = 1.0F;  // smaller vertical normal component of the cell's two triangles
    std::uint16_t clearance_cm = 0;
    std::uint16_t water_depth_cm = 0;
    std::uint16_t flags = 0;
};

// Navigation graph of the loaded world: one node per terrain cell, grouped by tile (one tile per terrain chunk).
// Tiles run row by row; inside a tile the nodes run column by column, each column from its first row to its last.
// The grid starts at the world origin and extends into +x and -z.
struct ActiveTerrainDerivedNavigationGraph {
    std::vector<TerrainNavigationNode> nodes;
    std::uint32_t tiles_per_row = 0;
    std::uint32_t tile_rows = 0;
    std::uint32_t tile_size_cm = 0;
    std::uint16_t spacing_cm = 0;
    std::uint16_t nodes_per_tile_side = 0;
};

// Kind of an edge between two nodes.
inline constexpr std::uint8_t nav_edge_kind_plain = 0;
inline constexpr std::uint8_t nav_edge_kind_marked = 1;
inline constexpr std::uint8_t nav_edge_kind_water = 2;
inline constexpr std::uint8_t nav_edge_kind_shore = 3;
inline constexpr std::uint8_t nav_edge_kind_none = 4;

// Edge flag bits.
inline constexpr std::uint8_t nav_edge_closed = 0x02;
inline constexpr std::uint8_t nav_edge_marked = 0x04;

struct TerrainNavigationEdge {
    std::uint32_t target = 0;
    std::uint32_t cost = 0;  // ten times the distance between the node positions in centimetres
    std::uint16_t width_cm = 0;
    std::uint8_t flags = 0;
    std::uint8_t kind = nav_edge_kind_none;
};

// The half-open node range of one tile; callers keep the nodes whose flags hold every required bit.
struct TerrainNavigationTileNodes {
    const ActiveTerrainDerivedNavigationGraph* graph = nullptr;
    std::uint16_t required_flags = 0;
    std::uint32_t first_node = 0;
    std::uint32_t end_node = 0;
};

inline constexpr std::uint32_t no_navigation_node = 0xFFFF'FFFFU;

// Up to four grid neighbours of a node, ascending; unused places hold no_navigation_node.
struct TerrainNavigationNeighbors {
    const ActiveTerrainDerivedNavigationGraph* graph = nullptr;
    std::uint32_t origin = 0;
    std::uint32_t nodes[4] = {no_navigation_node, no_navigation_node, no_navigation_node, no_navigation_node};
    std::uint8_t count = 0;
};

// A node position in whole centimetres, z negated (world z).
struct TerrainNavigationPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend bool operator==(const TerrainNavigationPosition&, const TerrainNavigationPosition&) = default;
};

// A directed graph edge between two nodes, as a key of the overlay's blocker map.
struct NavigationEdgeKey {
    std::uint32_t from = 0;
    std::uint32_t to = 0;

    friend bool operator==(const NavigationEdgeKey&, const NavigationEdgeKey&) = default;
};

struct NavigationEdgeKeyHash {
    std::size_t operator()(const NavigationEdgeKey& key) const noexcept {
        // SplitMix64 output mix over both halves, so neighbouring node pairs spread over the buckets.
        std::uint64_t z = (std::uint64_t{key.from} << 32U) | key.to;
        z ^= z >> 30U;
        z *= 0xBF58476D1CE4E5B9ULL;
        z ^= z >> 27U;
        z *= 0x94D049BB133111EBULL;
        z ^= z >> 31U;
        return static_cast<std::size_t>(z);
    }
};

using NavigationEdgeBlockerMap =
    std::unordered_map<NavigationEdgeKey, std::vector<std::uint64_t>, NavigationEdgeKeyHash>;

// Entities whose barriers cross graph edges. The revision changes only when the installed map really changes.
struct NavigationOverlay {
    NavigationEdgeBlockerMap edge_blockers;
    std::uint64_t revision = 0;
};

// Uniform buckets over the terrain: one compact item array with per-cell offsets.
struct SpatialGrid {
    std::vector<std::uint64_t> items;
    std::vector<std::uint32_t> cell_start;  // cells + 1 entries
    std::vector<std::uint32_t> cell_fill;   // one per cell
    float origin_x = 0.0F;
    float origin_z = 0.0F;
    float cell_size = 0.0F;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
};

// An open entry of the route search's binary min-heap.
struct PathSearchOpenEntry {
    std::uint64_t cost = 0;      // cost so far
    std::uint64_t estimate = 0;  // cost plus the estimate to the goal, saturating
    std::uint32_t node = 0;
};

inline constexpr std::uint64_t path_cost_unknown = 0xFFFF'FFFF'FFFF'FFFFULL;
inline constexpr std::uint32_t path_slot_none = 0xFFFF'FFFFU;

// Reusable route-search workspace sized to one graph. A node's cost and predecessor are meaningful only while its
// stamp equals the generation, so a new search never clears them.
struct PathSearchScratch {
    std::vector<std::uint64_t> costs;
    std::vector<std::uint32_t> predecessors;
    std::vector<std::uint32_t> stamps;
    std::vector<std::uint8_t> closed;
    std::vector<std::uint32_t> heap_positions;
    std::vector<PathSearchOpenEntry> open_heap;
    std::vector<std::uint32_t> path_nodes;
    std::uint32_t generation = 0;
};

// Positions of a planned route in metres, with a counter kept beside them by route planning.
struct RoutePositionBuffer {
    std::vector<glm::vec3> positions;
    std::uint64_t counter = 0;
};

// The current navigation goal. Marking it changed without writing it asks navigation for a new plan.
struct Destination {
    // Number of the request that set it.
    std::uint64_t request = 0;
    // World space, metres.
    glm::vec3 position{0.0f};
    // Finite, >= 0: the distance to the goal at which the agent has arrived.
    float arrival_radius = 0.0f;
};

// A docking goal; always present together with a Destination of the same request, position and radius.
struct Docking {
    engine::Entity target;
    std::uint64_t request = 0;
    glm::vec3 position{0.0f};
    // Unit direction the docked agent faces, or zero when the requested facing had no length.
    glm::vec3 facing{0.0f};
    float arrival_radius = 0.0f;
};

}  // namespace kelvane_zoo_state::locomotion
