#include "zoo-state/locomotion/terrain_derived_navigation_graph_operations.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "zoo-state/locomotion/terrain_derived_navigation_graph_edge_queries.hpp"
#include "zoo-state/tests/locomotion/navigation_graph_fixture.hpp"

namespace kelvane_zoo_state::locomotion {
namespace {

using testing::make_navigation_graph;

constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

TEST(TerrainNavigationGraph, CellsMapToTileMajorColumnMajorIndices) {
    const auto graph = make_navigation_graph(2, 2, 4, 100);
    struct Case {
        std::uint32_t column;
        std::uint32_t row;
        std::optional<std::uint32_t> node;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 4},
        {0, 1, 1},
        {4, 0, 16},
        {0, 4, 32},
        {7, 7, 63},
        {8, 0, std::nullopt},
        {0, 8, std::nullopt},
        {u32_max, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain_navigation_node_at_cell(graph, c.column, c.row), c.node) << c.column << "," << c.row;
    }
}

TEST(TerrainNavigationGraph, CellIndexOverflowGivesNone) {
    // A grid whose extent fits 32 bits while its node index would not.
    ActiveTerrainDerivedNavigationGraph graph;
    graph.tiles_per_row = 1;
    graph.tile_rows = 65'536;
    graph.nodes_per_tile_side = 65'535;
    EXPECT_EQ(terrain_navigation_node_at_cell(graph, 0, 65'535U * 65'535U), std::nullopt);
    graph.tile_rows = 70'000;  // rows overflow 32 bits
    EXPECT_EQ(terrain_navigation_node_at_cell(graph, 0, 0), std::nullopt);
}

TEST(TerrainNavigationGraph, NodePositionsAreCellCentresInCentimetres) {
    auto graph = make_navigation_graph(2, 2, 4, 100);
    graph.nodes[0].height_cm = -37;
    EXPECT_EQ(terrain_navigation_node_position(graph, 0), (TerrainNavigationPosition{50, -37, -50}));
    // Node 17 is column 4, row 1 (second tile, second node of its first column).
    EXPECT_EQ(terrain_navigation_node_position(graph, 17), (TerrainNavigationPosition{450, 0, -150}));
    EXPECT_EQ(terrain_navigation_node_position(graph, 64), std::nullopt);

    const auto odd = make_navigation_graph(1, 1, 2, 101);
    EXPECT_EQ(terrain_navigation_node_position(odd, 0), (TerrainNavigationPosition{50, 0, -50}));
    EXPECT_EQ(terrain_navigation_node_position(odd, 3), (TerrainNavigationPosition{151, 0, -151}));
}

TEST(TerrainNavigationGraph, PositionBeyondSigned32BitsGivesNone) {
    // 40,000 columns of 65,535 cm reach past 2^31 cm.
    ActiveTerrainDerivedNavigationGraph graph;
    graph.tiles_per_row = 40'000;
    graph.tile_rows = 1;
    graph.nodes_per_tile_side = 1;
    graph.spacing_cm = 65'535;
    graph.nodes.resize(40'000);
    EXPECT_TRUE(terrain_navigation_node_position(graph, 32'000).has_value());
    EXPECT_EQ(terrain_navigation_node_position(graph, 39'999), std::nullopt);
}

TEST(TerrainNavigationGraph, TileUnderPosition) {
    const auto graph = make_navigation_graph(2, 2, 4, 100);
    struct Case {
        TerrainNavigationPosition position;
        std::uint32_t first;
        std::uint32_t end;
    };
    const Case cases[] = {
        {{0, 999, 0}, 0, 16},     {{399, 0, -399}, 0, 16},
        {{400, 0, 0}, 16, 32},    {{0, 0, -400}, 32, 48},
        {{799, 0, -799}, 48, 64}, {{-1, 0, 0}, 0, 0},
        {{0, 0, 1}, 0, 0},        {{800, 0, 0}, 0, 0},
        {{0, 0, -800}, 0, 0},     {{0, 0, std::numeric_limits<std::int32_t>::min()}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto range = terrain_navigation_tile_nodes_at_position(graph, c.position, 0x40);
        EXPECT_EQ(range.first_node, c.first) << c.position.x << "," << c.position.z;
        EXPECT_EQ(range.end_node, c.end) << c.position.x << "," << c.position.z;
        EXPECT_EQ(range.required_flags, 0x40);
        EXPECT_EQ(range.graph, &graph);
    }
}

TEST(TerrainNavigationGraph, NeighboursAscendAcrossTileBorders) {
    const auto graph = make_navigation_graph(2, 2, 4, 100);
    struct Case {
        std::uint32_t node;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {0, {1, 4}},        // cell (0, 0): only (1, 0) and (0, 1)
        {12, {8, 13, 16}},  // cell (3, 0): its right neighbour (4, 0) is in the next tile
        {3, {2, 7, 32}},    // cell (0, 3): the cell below is in the tile row below
        {5, {1, 4, 6, 9}},  // cell (1, 1): all four
        {63, {59, 62}},     // the last cell
        {64, {}},           // past the last node
    };
    for (const Case& c : cases) {
        const auto neighbors = terrain_navigation_node_neighbors(graph, c.node);
        ASSERT_EQ(neighbors.count, c.expected.size()) << c.node;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(neighbors.nodes[i], i < c.expected.size() ? c.expected[i] : u32_max) << c.node;
        }
        EXPECT_EQ(neighbors.origin, c.node);
    }
}

TEST(TerrainNavigationGraph, EdgeCostWidthFlagsAndKind) {
    struct Case {
        const char* name;
        std::uint16_t from_flags;
        std::uint16_t to_flags;
        std::uint16_t from_clearance;
        std::uint16_t to_clearance;
        std::int32_t to_height;
        std::uint32_t to;
        std::uint32_t cost;
        std::uint16_t width;
        std::uint8_t flags;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {"self", 0x0F, 0x0F, 100, 100, 0, 0, 1, 200, 0, 0},
        {"flat neighbour", 0x0F, 0x0F, 100, 100, 0, 1, 1000, 200, 0, 0},
        {"climb 3-4-5", 0x0F, 0x0F, 100, 100, 75, 1, 1250, 200, 0, 0},
        {"diagonal rounds down", 0x0F, 0x0F, 100, 100, 0, 5, 1410, 200, 0, 0},
        {"narrower side", 0x0F, 0x0F, 30, 100, 0, 1, 1000, 60, 0, 0},
        {"wide", 0x0F, 0x0F, 40'000, 50'000, 0, 1, 1000, 65'535, 0, 0},
        {"just below wide", 0x0F, 0x0F, 32'767, 50'000, 0, 1, 1000, 65'534, 0, 0},
        {"closed", 0x2F, 0x0F, 100, 100, 0, 1, 1000, 200, 2, 0},
        {"marked", 0x0F, 0x8F, 100, 100, 0, 1, 1000, 200, 4, 1},
        {"closed and marked", 0x2F, 0x8F, 100, 100, 0, 1, 1000, 200, 6, 1},
        {"shore", 0x4F, 0x0F, 100, 100, 0, 1, 1000, 200, 0, 3},
        {"shore beats marked", 0x4F, 0x8F, 100, 100, 0, 1, 1000, 200, 4, 3},
        {"water", 0x4F, 0xCF, 100, 100, 0, 1, 1000, 200, 4, 2},
    };
    for (const Case& c : cases) {
        auto graph = make_navigation_graph(2, 2, 4, 100);
        graph.nodes[0].flags = c.from_flags;
        graph.nodes[0].clearance_cm = c.from_clearance;
        if (c.to != 0) {
            graph.nodes[c.to].flags = c.to_flags;
            graph.nodes[c.to].clearance_cm = c.to_clearance;
            graph.nodes[c.to].height_cm = c.to_height;
        }
        const auto edge = terrain_navigation_edge_between(graph, 0, c.to);
        EXPECT_EQ(edge.target, c.to) << c.name;
        EXPECT_EQ(edge.cost, c.cost) << c.name;
        EXPECT_EQ(edge.width_cm, c.width) << c.name;
        EXPECT_EQ(edge.flags, c.flags) << c.name;
        EXPECT_EQ(edge.kind, c.kind) << c.name;
    }
}

TEST(TerrainNavigationGraph, EdgeLongerThanCostRangeSaturates) {
    auto graph = make_navigation_graph(1, 1, 2, 100);
    graph.nodes[1].height_cm = 429'496'730;  // a rise just past the largest costed distance
    EXPECT_EQ(terrain_navigation_edge_between(graph, 0, 1).cost, u32_max);
    graph.nodes[1].height_cm = 429'496'729;  // the 100 cm step along z no longer matters after the integer root
    EXPECT_EQ(terrain_navigation_edge_between(graph, 0, 1).cost, 4'294'967'290U);
    graph.nodes[0].height_cm = std::numeric_limits<std::int32_t>::min();
    graph.nodes[1].height_cm = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(terrain_navigation_edge_between(graph, 0, 1).cost, u32_max);
}

TEST(TerrainNavigationGraph, EdgeToAMissingNodeHasNoKind) {
    const auto graph = make_navigation_graph(2, 2, 4, 100);
    EXPECT_EQ(terrain_navigation_edge_between(graph, 0, 64).kind, nav_edge_kind_none);
    EXPECT_EQ(terrain_navigation_edge_between(graph, 64, 0).kind, nav_edge_kind_none);
}

TEST(TerrainNavigationGraph, EmptyGraphAnswersNothing) {
    const ActiveTerrainDerivedNavigationGraph graph;
    EXPECT_EQ(terrain_navigation_node_at_cell(graph, 0, 0), std::nullopt);
    EXPECT_EQ(terrain_navigation_node_position(graph, 0), std::nullopt);
    EXPECT_EQ(terrain_navigation_tile_nodes_at_position(graph, {0, 0, 0}, 0).end_node, 0U);
    EXPECT_EQ(terrain_navigation_node_neighbors(graph, 0).count, 0);
    EXPECT_EQ(terrain_navigation_edge_between(graph, 0, 0).kind, nav_edge_kind_none);
}

}  // namespace
}  // namespace kelvane_zoo_state::locomotion
