#include "zoo-state/locomotion/terrain_derived_navigation_graph_construction.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "zoo-state/locomotion/terrain_derived_navigation_graph_operations.hpp"
#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::locomotion {
namespace {

using kelvane_game_assets::terrain::TerrainAsset;
using kelvane_zoo_state::terrain::testing::make_terrain_asset;
using kelvane_zoo_state::terrain::testing::vertex_at;

TEST(BuildTerrainNavigationNodes, GridAcceptanceAndTiling) {
    struct Case {
        const char* what;
        std::uint32_t width, height, chunks_x, chunks_z;
        float spacing;
        std::optional<std::uint16_t> side;
        std::uint16_t spacing_cm = 0;
    };
    for (const Case& c : {
             Case{"one tile", 5, 5, 1, 1, 1.0F, 4, 100},
             Case{"four tiles", 5, 5, 2, 2, 1.0F, 2, 100},
             Case{"tiles not square", 5, 5, 2, 1, 1.0F, {}},
             Case{"rows not square", 5, 9, 1, 1, 1.0F, {}},
             Case{"columns not divisible", 5, 5, 3, 1, 1.0F, {}},
             Case{"no chunks", 5, 5, 0, 1, 1.0F, {}},
             Case{"spacing rounds to 0 cm", 5, 5, 1, 1, 0.004F, {}},
             Case{"spacing rounds to 1 cm", 5, 5, 1, 1, 0.005F, 4, 1},
             Case{"spacing of 65535 cm", 5, 5, 1, 1, 655.35F, 4, 65'535},
             Case{"spacing of 65536 cm", 5, 5, 1, 1, 655.36F, {}},
             Case{"spacing not finite", 5, 5, 1, 1, std::numeric_limits<float>::infinity(), {}},
         }) {
        TerrainAsset terrain = make_terrain_asset(c.width, c.height, c.spacing, c.chunks_x, c.chunks_z);
        auto graph = build_terrain_navigation_nodes(terrain);
        ASSERT_EQ(graph.has_value(), c.side.has_value()) << c.what;
        if (!graph)
            continue;
        EXPECT_EQ(graph->nodes_per_tile_side, *c.side) << c.what;
        EXPECT_EQ(graph->spacing_cm, c.spacing_cm) << c.what;
        EXPECT_EQ(graph->tile_size_cm, std::uint32_t{*c.side} * c.spacing_cm) << c.what;
        EXPECT_EQ(graph->tiles_per_row, c.chunks_x) << c.what;
        EXPECT_EQ(graph->nodes.size(), 16U) << c.what;
    }
}

TEST(BuildTerrainNavigationNodes, BrokenAssetsBuildNothing) {
    TerrainAsset missing_vertex = make_terrain_asset(5, 5, 1.0F);
    missing_vertex.vertex_samples.pop_back();
    TerrainAsset bad_base = make_terrain_asset(5, 5, 1.0F);
    bad_base.node_min_height = std::numeric_limits<float>::quiet_NaN();
    TerrainAsset bad_height = make_terrain_asset(5, 5, 1.0F);
    vertex_at(bad_height, 4, 4).height = std::numeric_limits<float>::infinity();
    // Finite but beyond any whole number of centimetres.
    TerrainAsset huge_height = make_terrain_asset(5, 5, 1.0F);
    vertex_at(huge_height, 0, 0).height = 1e30F;
    // The second slope tile is missing: the first cell that needs it fails the whole build.
    TerrainAsset short_slopes = make_terrain_asset(9, 5, 1.0F, 2, 1);
    short_slopes.slope_orientations.pop_back();
    for (const TerrainAsset* terrain : {&missing_vertex, &bad_base, &bad_height, &huge_height, &short_slopes})
        EXPECT_FALSE(build_terrain_navigation_nodes(*terrain));
}

TEST(BuildTerrainNavigationNodes, NodesFollowTheGraphIndexOrder) {
    // Distinct cell heights: vertex (c, r) at c + 10 r metres, so a cell's mean is col + 0.5 + 10 (row + 0.5).
    TerrainAsset terrain = make_terrain_asset(9, 9, 1.0F, 2, 2);
    kelvane_zoo_state::terrain::testing::shape_terrain(
        terrain, [](std::uint32_t c, std::uint32_t r) { return static_cast<float>(c + 10 * r); });
    auto graph = build_terrain_navigation_nodes(terrain);
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->nodes.size(), 64U);
    for (std::uint32_t row = 0; row < 8; ++row)
        for (std::uint32_t col = 0; col < 8; ++col) {
            auto node = terrain_navigation_node_at_cell(*graph, col, row);
            ASSERT_TRUE(node);
            EXPECT_EQ(graph->nodes[*node].height_cm, static_cast<std::int32_t>(100 * col + 50 + 1000 * row + 500))
                << col << ", " << row;
        }
}

TEST(BuildTerrainNavigationNodes, CellHeightWaterAndSteepness) {
    const float up_half = 1.0F / std::sqrt(2.0F);
    const float up_third = 1.0F / std::sqrt(3.0F);
    struct Corner {
        float height_m;
        std::uint8_t water_kind;
        std::uint8_t material;
    };
    struct Case {
        const char* what;
        std::array<Corner, 4> corners;  // P00, P10, P01, P11 of cell (0, 0)
        std::uint8_t orientation;
        std::int32_t height_cm;
        std::uint16_t flags, water_depth_cm;
        float normal_y;
    };
    // Materials: 0 dry; 1 to 4 shallow 1234, 5000, 800, 999 mm; 5 shallow 655360 mm; 6 shallow 655350 mm;
    // 7 shallow 100 mm and deep 300 mm.
    for (const Case& c : {
             Case{"flat, orientation 1", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 1, 0, 0x0F, 0, 1.0F},
             Case{"flat, orientation 0", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 0, 0, 0x0F, 0, 1.0F},
             Case{"1, 2, 2, 2 cm",
                  {{{0.01F, 0, 0}, {0.02F, 0, 0}, {0.02F, 0, 0}, {0.02F, 0, 0}}},
                  1,
                  1,
                  0x0F,
                  0,
                  0.9999F},
             Case{"-1, -2, -2, -2 cm",
                  {{{-0.01F, 0, 0}, {-0.02F, 0, 0}, {-0.02F, 0, 0}, {-0.02F, 0, 0}}},
                  1,
                  -1,
                  0x0F,
                  0,
                  0.9999F},
             Case{
                 "raised P11, orientation 1", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}}, 1, 25, 0x0F, 0, up_third},
             Case{"raised P11, orientation 0", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}}, 0, 25, 0x0F, 0, up_half},
             Case{"three water corners", {{{0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 0, 4}}}, 1, 0, 0x0F, 0, 1.0F},
             Case{"smallest depth", {{{0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 1, 4}}}, 1, 0, 0x4F, 80, 1.0F},
             Case{"depth too large counts 0", {{{0, 1, 1}, {0, 1, 2}, {0, 1, 5}, {0, 1, 4}}}, 1, 0, 0x4F, 0, 1.0F},
             Case{"largest depth", {{{0, 1, 6}, {0, 1, 6}, {0, 1, 6}, {0, 1, 6}}}, 1, 0, 0x4F, 65'535, 1.0F},
             Case{"kind 2 takes the deep depth", {{{0, 2, 7}, {0, 2, 7}, {0, 2, 7}, {0, 2, 7}}}, 1, 0, 0x4F, 30, 1.0F},
             Case{"kind 1 takes the shallow depth",
                  {{{0, 1, 7}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}}},
                  1,
                  0,
                  0x4F,
                  10,
                  1.0F},
             Case{"material past the list", {{{0, 1, 9}, {0, 1, 7}, {0, 1, 7}, {0, 1, 7}}}, 1, 0, 0x4F, 0, 1.0F},
         }) {
        TerrainAsset terrain = make_terrain_asset(5, 5, 1.0F);
        for (std::int32_t mm : {1234, 5000, 800, 999, 655'360, 655'350})
            terrain.surface_materials.push_back({"water", mm, {}, {}});
        terrain.surface_materials.push_back({"deep", 100, 300, {}});
        terrain.slope_orientations = {c.orientation};
        const std::array<std::pair<std::uint32_t, std::uint32_t>, 4> at{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
        for (std::size_t i = 0; i < 4; ++i) {
            auto& v = vertex_at(terrain, at[i].first, at[i].second);
            v.height = c.corners[i].height_m;
            v.water_depth_class = c.corners[i].water_kind;
            v.material = c.corners[i].material;
        }
        auto graph = build_terrain_navigation_nodes(terrain);
        ASSERT_TRUE(graph) << c.what;
        const TerrainNavigationNode& node = graph->nodes[0];
        EXPECT_EQ(node.height_cm, c.height_cm) << c.what;
        EXPECT_EQ(node.flags, c.flags) << c.what;
        EXPECT_EQ(node.water_depth_cm, c.water_depth_cm) << c.what;
        EXPECT_EQ(node.clearance_cm, 100) << c.what;
        EXPECT_NEAR(node.surface_normal_y, c.normal_y, 1e-6F) << c.what;
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::locomotion
