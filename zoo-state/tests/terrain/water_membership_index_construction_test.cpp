#include "zoo-state/terrain/water_membership_index_construction.hpp"

#include <gtest/gtest.h>

namespace kelvane_zoo_state::terrain {
namespace {

using Region = std::optional<engine::Entity>;
using Cells = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

const engine::AssetId<TerrainAsset> asset_one{engine::AssetIndex{1, 0}};

std::vector<Region> vertices_with(
    std::uint32_t width, std::uint32_t height,
    std::initializer_list<std::pair<std::pair<std::uint32_t, std::uint32_t>, Region>> set) {
    std::vector<Region> regions(std::size_t{width} * height);
    for (const auto& [cell, region] : set)
        regions[std::size_t{cell.second} * width + cell.first] = region;
    return regions;
}

TEST(GroupWaterVerticesByRegion, VerticesOnTileEdgesTouchEveryCompleteTileSharingThem) {
    // 9 x 5 vertices: two tiles in one row; row 4 and column 8 are the grid's last edge.
    const engine::Entity k{5, 0};
    struct Case {
        std::pair<std::uint32_t, std::uint32_t> vertex;
        Cells tiles;
    };
    for (const Case& c : {Case{{4, 0}, {{0, 0}, {1, 0}}}, Case{{8, 4}, {{1, 0}}}, Case{{0, 4}, {{0, 0}}},
                          Case{{3, 3}, {{0, 0}}}, Case{{5, 2}, {{1, 0}}}}) {
        auto index = group_water_vertices_by_region(asset_one, 9, 5, vertices_with(9, 5, {{c.vertex, k}}),
                                                    std::vector<WaterTileQuadrantRegions>(2), 0);
        ASSERT_TRUE(index);
        ASSERT_EQ(index->regions.size(), 1U);
        EXPECT_EQ(index->regions[0].tiles, c.tiles) << c.vertex.first << ", " << c.vertex.second;
    }
}

TEST(GroupWaterVerticesByRegion, InterleavedRegionsGiveSortedRecordsAndAFreshIndex) {
    const engine::Entity low{2, 0};
    const engine::Entity high{1, 1};  // larger bits despite the smaller index
    auto regions = vertices_with(9, 9, {{{8, 8}, low}, {{4, 4}, high}, {{0, 0}, low}, {{1, 0}, high}, {{6, 1}, low}});
    auto index = group_water_vertices_by_region(asset_one, 9, 9, regions, std::vector<WaterTileQuadrantRegions>(4), 1);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->regions.size(), 2U);
    EXPECT_EQ(index->regions[0].region, low.to_bits());
    EXPECT_EQ(index->regions[0].vertices, (Cells{{0, 0}, {6, 1}, {8, 8}}));
    EXPECT_EQ(index->regions[0].tiles, (Cells{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(index->regions[1].region, high.to_bits());
    EXPECT_EQ(index->regions[1].vertices, (Cells{{1, 0}, {4, 4}}));
    EXPECT_EQ(index->regions[1].tiles, (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(index->vertex_regions, regions);
    ASSERT_EQ(index->tile_shapes.size(), 4U);
    for (const auto& shape : index->tile_shapes)
        EXPECT_EQ(shape, (WaterTileShapeCodes{0, 0, 0, 0}));
    EXPECT_EQ(index->tile_boundaries.size(), 4U);
    EXPECT_EQ(index->vertex_water_intervals.size(), 81U);
    EXPECT_EQ(index->vertex_water_intervals[40], (WaterLevelInterval{-1000.0F, 1000.0F}));
    EXPECT_FALSE(index->authored_depth_m);
    EXPECT_FALSE(index->vertex_ground_heights_m);
    EXPECT_EQ(index->stamp, 0U);
    EXPECT_EQ(index->terrain_asset, asset_one);

    auto unshaped =
        group_water_vertices_by_region(asset_one, 9, 9, regions, std::vector<WaterTileQuadrantRegions>(4), 0);
    ASSERT_TRUE(unshaped);
    EXPECT_FALSE(unshaped->tile_shapes[0]);
}

TEST(GroupWaterVerticesByRegion, SizesThatDoNotMatchTheGridFail) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        std::size_t vertices, tiles;
    };
    for (const Case& c : {Case{"one vertex short", 9, 5, 44, 2}, Case{"one tile short", 9, 5, 45, 1},
                          Case{"zero width", 0, 5, 0, 0}, Case{"zero height", 9, 0, 0, 0}})
        EXPECT_FALSE(group_water_vertices_by_region(asset_one, c.width, c.height, std::vector<Region>(c.vertices),
                                                    std::vector<WaterTileQuadrantRegions>(c.tiles), 0))
            << c.what;
}

TEST(ApplyWaterRegionRecordUpdate, CarriesPresentationListsBetweenMatchingIndexesOnly) {
    const engine::Entity k{3, 0};
    auto previous = group_water_vertices_by_region(asset_one, 9, 5, vertices_with(9, 5, {{{0, 0}, k}}),
                                                   std::vector<WaterTileQuadrantRegions>(2), 1);
    ASSERT_TRUE(previous);
    previous->tile_shapes[1] = WaterTileShapeCodes{1, 2, 3, 4};
    previous->tile_boundaries[0][3] = {WaterBorderSegment{1, 2, 3, 4}};
    previous->vertex_water_intervals[7] = {0.5F, 1.5F};
    previous->stamp = 42;
    previous->authored_depth_m = 2.5F;

    auto rebuilt = [&](engine::AssetId<TerrainAsset> asset, std::uint32_t width) {
        std::uint32_t height = 5;
        auto index = group_water_vertices_by_region(asset, width, height, vertices_with(width, height, {{{1, 1}, k}}),
                                                    std::vector<WaterTileQuadrantRegions>((width - 1) / 4), 0);
        index->vertex_ground_heights_m = std::vector<float>(std::size_t{width} * height, 1.0F);
        return *index;
    };
    EXPECT_FALSE(apply_water_region_record_update(rebuilt(asset_one, 13), *previous));
    EXPECT_FALSE(apply_water_region_record_update(rebuilt(engine::AssetId<TerrainAsset>{engine::AssetIndex{2, 0}}, 9),
                                                  *previous));
    EXPECT_FALSE(apply_water_region_record_update(rebuilt(engine::AssetId<TerrainAsset>::uuid(0, 1), 9), *previous));

    auto carried = apply_water_region_record_update(rebuilt(asset_one, 9), *previous);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->tile_shapes, previous->tile_shapes);
    EXPECT_EQ(carried->tile_boundaries[0][3].size(), 1U);
    EXPECT_EQ(carried->vertex_water_intervals, previous->vertex_water_intervals);
    EXPECT_EQ(carried->stamp, 42U);
    EXPECT_EQ(carried->authored_depth_m, 2.5F);
    EXPECT_EQ(carried->regions[0].vertices, (Cells{{1, 1}}));
    EXPECT_TRUE(carried->vertex_ground_heights_m);
    EXPECT_EQ(carried->build_flag, 0);
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
