#include "zoo-state/locomotion/terrain_derived_navigation_graph_operations.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace kelvane_zoo_state::locomotion {

namespace {

__extension__ using Unsigned128 = unsigned __int128;

std::optional<std::uint32_t> checked_mul(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return std::nullopt;
    }
    return product;
}

std::optional<std::uint32_t> checked_add(std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return std::nullopt;
    }
    return sum;
}

// Largest integer whose square does not exceed the value.
std::uint64_t integer_square_root(Unsigned128 value) {
    // Distances between neighbouring nodes stay far below 2^52, where the double root is already within one.
    auto root = value < (Unsigned128{1} << 52U)
                    ? static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)))
                    : static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(value)));
    while (root > 0 && static_cast<Unsigned128>(root) * root > value) {
        --root;
    }
    while (static_cast<Unsigned128>(root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}

// Saturating float-to-u32 conversion: negative values give 0, values past the range the largest value.
std::uint32_t saturating_u32(float value) {
    if (!(value > 0.0F)) {
        return 0;
    }
    if (value >= 4294967296.0F) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

// Key that orders floats totally: negative zero before zero, every NaN at a defined place.
std::int32_t total_order_key(float value) {
    const auto bits = std::bit_cast<std::int32_t>(value);
    return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

struct FootprintOrder {
    glm::vec3 reference;

    bool operator()(const glm::vec3& a, const glm::vec3& b) const {
        const float dax = a.x - reference.x;
        const float daz = a.z - reference.z;
        const float dbx = b.x - reference.x;
        const float dbz = b.z - reference.z;
        const std::int32_t da = total_order_key(dax * dax + daz * daz);
        const std::int32_t db = total_order_key(dbx * dbx + dbz * dbz);
        if (da != db) {
            return da < db;
        }
        const std::int32_t ax = total_order_key(a.x);
        const std::int32_t bx = total_order_key(b.x);
        if (ax != bx) {
            return ax < bx;
        }
        return total_order_key(a.z) < total_order_key(b.z);
    }
};

}  // namespace

std::optional<std::uint32_t> terrain_navigation_node_at_cell(const ActiveTerrainDerivedNavigationGraph& graph,
                                                             std::uint32_t column, std::uint32_t row) {
    const std::uint32_t side = graph.nodes_per_tile_side;
    if (side == 0) {
        return std::nullopt;
    }
    const auto columns = checked_mul(graph.tiles_per_row, side);
    const auto rows = checked_mul(graph.tile_rows, side);
    if (!columns || !rows || column >= *columns || row >= *rows) {
        return std::nullopt;
    }
    const auto tile_offset = checked_mul(row / side, graph.tiles_per_row);
    const auto tile = tile_offset ? checked_add(*tile_offset, column / side) : std::nullopt;
    const auto per_tile = checked_mul(side, side);
    if (!tile || !per_tile) {
        return std::nullopt;
    }
    const auto first = checked_mul(*tile, *per_tile);
    if (!first) {
        return std::nullopt;
    }
    // Inside a tile the nodes run column by column; (column mod s) x s + (row mod s) stays below s².
    return checked_add(*first, (column % side) * side + row % side);
}

std::optional<TerrainNavigationPosition> terrain_navigation_node_position(
    const ActiveTerrainDerivedNavigationGraph& graph, std::uint32_t node) {
    if (node >= graph.nodes.size() || graph.tiles_per_row == 0) {
        return std::nullopt;
    }
    const std::uint32_t side = graph.nodes_per_tile_side;
    const auto per_tile = checked_mul(side, side);
    if (!per_tile || *per_tile == 0) {
        return std::nullopt;
    }
    const std::uint32_t tile = node / *per_tile;
    const std::uint32_t inside = node % *per_tile;
    const std::uint64_t column = std::uint64_t{tile % graph.tiles_per_row} * side + inside / side;
    const std::uint64_t row = std::uint64_t{tile / graph.tiles_per_row} * side + inside % side;
    const std::uint64_t half = graph.spacing_cm / 2U;
    const std::uint64_t x = column * graph.spacing_cm + half;
    const std::uint64_t z = row * graph.spacing_cm + half;
    constexpr std::uint64_t limit = std::numeric_limits<std::int32_t>::max();
    if (x > limit || z > limit) {
        return std::nullopt;
    }
    return TerrainNavigationPosition{static_cast<std::int32_t>(x), graph.nodes[node].height_cm,
                                     -static_cast<std::int32_t>(z)};
}

TerrainNavigationTileNodes terrain_navigation_tile_nodes_at_position(const ActiveTerrainDerivedNavigationGraph& graph,
                                                                     TerrainNavigationPosition position,
                                                                     std::uint16_t required_flags) {
    TerrainNavigationTileNodes range{&graph, required_flags, 0, 0};
    const std::uint32_t side = graph.nodes_per_tile_side;
    const std::uint64_t tile_size = std::uint64_t{graph.spacing_cm} * side;
    if (tile_size == 0 || position.x < 0 || position.z > 0) {
        return range;
    }
    const std::uint64_t tile_column = static_cast<std::uint64_t>(position.x) / tile_size;
    const std::uint64_t tile_row = static_cast<std::uint64_t>(-std::int64_t{position.z}) / tile_size;
    if (tile_column >= graph.tiles_per_row || tile_row >= graph.tile_rows) {
        return range;
    }
    const std::uint64_t tile = tile_row * graph.tiles_per_row + tile_column;
    if (tile > std::numeric_limits<std::uint32_t>::max()) {
        return range;
    }
    const auto per_tile = checked_mul(side, side);
    const auto first = per_tile ? checked_mul(static_cast<std::uint32_t>(tile), *per_tile) : std::nullopt;
    const auto end = first ? checked_add(*first, *per_tile) : std::nullopt;
    if (end) {
        range.first_node = *first;
        range.end_node = *end;
    }
    return range;
}

TerrainNavigationEdge terrain_navigation_edge_between(const ActiveTerrainDerivedNavigationGraph& graph,
                                                      std::uint32_t from, std::uint32_t to) {
    TerrainNavigationEdge edge{};
    edge.target = to;
    const auto from_position = terrain_navigation_node_position(graph, from);
    const auto to_position = terrain_navigation_node_position(graph, to);
    if (!from_position || !to_position) {
        return edge;
    }
    const TerrainNavigationNode& a = graph.nodes[from];
    const TerrainNavigationNode& b = graph.nodes[to];

    const std::int64_t dx = std::int64_t{from_position->x} - to_position->x;
    const std::int64_t dy = std::int64_t{from_position->y} - to_position->y;
    const std::int64_t dz = std::int64_t{from_position->z} - to_position->z;
    const auto square = [](std::int64_t d) {
        const auto magnitude = static_cast<Unsigned128>(d < 0 ? -d : d);
        return magnitude * magnitude;
    };
    const Unsigned128 squared = square(dx) + square(dy) + square(dz);
    const std::uint64_t distance = integer_square_root(squared);
    constexpr std::uint64_t longest_costed = 429'496'729;
    edge.cost = distance > longest_costed ? std::numeric_limits<std::uint32_t>::max()
                                          : std::max<std::uint32_t>(static_cast<std::uint32_t>(distance * 10), 1);

    const std::uint16_t narrower = std::min(a.clearance_cm, b.clearance_cm);
    edge.width_cm = narrower >= 32'768 ? std::uint16_t{65'535} : static_cast<std::uint16_t>(narrower * 2);

    const bool closed = ((a.flags | b.flags) & nav_node_closed) != 0;
    const bool marked = ((a.flags | b.flags) & nav_node_marked) != 0;
    edge.flags = static_cast<std::uint8_t>((closed ? nav_edge_closed : 0) | (marked ? nav_edge_marked : 0));

    const int water = ((a.flags & nav_node_water) != 0 ? 1 : 0) + ((b.flags & nav_node_water) != 0 ? 1 : 0);
    if (water == 1) {
        edge.kind = nav_edge_kind_shore;
    } else if (water == 2) {
        edge.kind = nav_edge_kind_water;
    } else {
        edge.kind = marked ? nav_edge_kind_marked : nav_edge_kind_plain;
    }
    return edge;
}

std::size_t collect_footprint_navigation_positions(const ActiveTerrainDerivedNavigationGraph& graph,
                                                   std::span<const glm::ivec2> footprint,
                                                   const FootprintNavigationFrame& frame, const NavAgent& agent,
                                                   glm::vec3 reference, std::vector<glm::vec3>& positions) {
    positions.clear();
    const std::uint16_t capabilities = agent.flags.bits & nav_node_capability_mask;
    const bool agent_valid = std::isfinite(agent.radius) && agent.radius >= 0.0F && std::isfinite(agent.max_speed) &&
                             agent.max_speed >= 0.0F && std::isfinite(agent.max_acceleration) &&
                             agent.max_acceleration > 0.0F && capabilities != 0;
    const bool reference_valid = std::isfinite(reference.x) && std::isfinite(reference.y) && std::isfinite(reference.z);
    if (!agent_valid || !reference_valid || graph.spacing_cm == 0 || footprint.empty()) {
        return 0;
    }
    if (!checked_mul(graph.tiles_per_row, graph.nodes_per_tile_side) ||
        !checked_mul(graph.tile_rows, graph.nodes_per_tile_side)) {
        return 0;
    }
    const float spacing = static_cast<float>(graph.spacing_cm) * 0.01F;
    const float needed_clearance = agent.radius * 100.0F;

    for (const glm::ivec2& cell : footprint) {
        const float x = static_cast<float>(cell.x) * frame.cell_size + frame.origin_x + 0.5F * frame.cell_size;
        const float z = static_cast<float>(cell.y) * frame.cell_size + frame.origin_z + 0.5F * frame.cell_size;
        // A frame that is not a number places the cell nowhere rather than at the grid's first column or row.
        if (std::isnan(x) || std::isnan(z) || x < 0.0F || z > 0.0F) {
            continue;
        }
        const auto node = terrain_navigation_node_at_cell(graph, saturating_u32(std::floor(x / spacing)),
                                                          saturating_u32(std::floor(-z / spacing)));
        if (!node || *node >= graph.nodes.size()) {
            continue;
        }
        const TerrainNavigationNode& data = graph.nodes[*node];
        if ((data.flags & (nav_node_closed | nav_node_water)) != 0 || (data.flags & capabilities) == 0 ||
            needed_clearance > static_cast<float>(data.clearance_cm)) {
            continue;
        }
        const auto position = terrain_navigation_node_position(graph, *node);
        if (!position) {
            continue;
        }
        positions.emplace_back(static_cast<float>(position->x) * 0.01F, static_cast<float>(position->y) * 0.01F,
                               static_cast<float>(position->z) * 0.01F);
    }

    const FootprintOrder order{reference};
    if (positions.size() <= 20) {
        for (std::size_t i = 1; i < positions.size(); ++i) {
            const glm::vec3 moving = positions[i];
            std::size_t j = i;
            for (; j > 0 && order(moving, positions[j - 1]); --j) {
                positions[j] = positions[j - 1];
            }
            positions[j] = moving;
        }
    } else {
        std::sort(positions.begin(), positions.end(), order);
    }
    positions.erase(
        std::unique(positions.begin(), positions.end(),
                    [](const glm::vec3& a, const glm::vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }),
        positions.end());
    return positions.size();
}

}  // namespace kelvane_zoo_state::locomotion
