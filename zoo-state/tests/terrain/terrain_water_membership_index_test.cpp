#include "zoo-state/terrain/terrain_water_membership_index.hpp"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

using Region = std::optional<engine::Entity>;
using Answer = std::optional<Region>;

const Region A = engine::Entity{1, 0};
const Region B = engine::Entity{2, 0};
const Region C = engine::Entity{3, 0};
const Region D = engine::Entity{4, 0};

// An index over a width x height grid, every quadrant of every tile in `fill`, shape entries `shaped`.
TerrainWaterMembershipIndex make_index(std::uint32_t width, std::uint32_t height, Region fill, bool shaped) {
    TerrainWaterMembershipIndex index;
    index.width = width;
    index.height = height;
    std::size_t tiles = std::size_t{(width - 1) / 4} * ((height - 1) / 4);
    index.vertex_regions.assign(std::size_t{width} * height, fill);
    index.tile_quadrants.assign(tiles, WaterTileQuadrantRegions{fill, fill, fill, fill});
    index.tile_shapes.assign(tiles, shaped ? std::optional<WaterTileShapeCodes>(WaterTileShapeCodes{}) : std::nullopt);
    index.tile_boundaries.assign(tiles, WaterTileBorderLists{});
    index.vertex_water_intervals.assign(std::size_t{width} * height, WaterLevelInterval{-1000.0F, 1000.0F});
    return index;
}

// World (x, z) of grid point (u, v) in metres.
Answer region_at(const TerrainWaterMembershipIndex& index, const TerrainAsset& asset, float u, float v) {
    return terrain_water_region_at_world_position(index, u, -v, asset);
}

TEST(TerrainWaterRegionAtWorldPosition, OutsideTheGridIsNoRegionButAPartialTileCannotTell) {
    TerrainAsset asset = testing::make_terrain_asset(9, 9, 1.0F);
    TerrainWaterMembershipIndex index = make_index(10, 9, A, false);  // tiles per row 2: column 8 is partial
    struct Case {
        float u, v;
        Answer answer;
    };
    for (const Case& c :
         {Case{1.0F, 1.0F, Answer{A}}, Case{-0.01F, 1.0F, Answer{Region{}}}, Case{1.0F, 8.0F, Answer{Region{}}},
          Case{9.0F, 1.0F, Answer{Region{}}}, Case{8.5F, 1.0F, std::nullopt},
          Case{std::numeric_limits<float>::quiet_NaN(), 1.0F, Answer{Region{}}}})
        EXPECT_EQ(region_at(index, asset, c.u, c.v), c.answer) << c.u << ", " << c.v;
}

TEST(TerrainWaterRegionAtWorldPosition, UniformTileFacingAnotherRegionNeedsItsBorders) {
    TerrainAsset asset = testing::make_terrain_asset(9, 5, 1.0F);
    TerrainWaterMembershipIndex index = make_index(9, 5, A, false);
    index.tile_quadrants[1] = {B, B, B, B};
    // Quadrant 1 of tile 0 faces tile 1: without a shape entry the index cannot tell.
    EXPECT_EQ(region_at(index, asset, 3.5F, 2.0F), std::nullopt);
    // Quadrant 2 faces the grid's edge: the shortcut answers.
    EXPECT_EQ(region_at(index, asset, 2.0F, 0.5F), Answer{A});

    index.tile_shapes[0] = WaterTileShapeCodes{};
    index.tile_boundaries[0][2] = {WaterBorderSegment{3.5F, 0.0F, 3.5F, 4.0F}};
    EXPECT_EQ(region_at(index, asset, 3.8F, 2.0F), Answer{B});
    EXPECT_EQ(region_at(index, asset, 3.2F, 2.0F), Answer{A});
}

TEST(TerrainWaterRegionAtWorldPosition, DiagonalTiesDifferBetweenShortcutAndBorderTest) {
    TerrainAsset asset = testing::make_terrain_asset(5, 5, 1.0F);
    TerrainWaterMembershipIndex index = make_index(5, 5, A, true);
    // Shortcut: du = dv > 0 is quadrant 0, du = dv < 0 quadrant 3.
    index.tile_quadrants[0] = {A, A, B, A};
    EXPECT_EQ(region_at(index, asset, 3.0F, 3.0F), Answer{A});
    EXPECT_EQ(region_at(index, asset, 1.0F, 1.0F), Answer{B});
    // Border test: du = dv > 0 is quadrant 3, du = dv <= 0 quadrant 2.
    index.tile_quadrants[0] = {A, B, C, D};
    EXPECT_EQ(region_at(index, asset, 3.0F, 3.0F), Answer{D});
    EXPECT_EQ(region_at(index, asset, 1.0F, 1.0F), Answer{C});
    EXPECT_EQ(region_at(index, asset, 2.0F, 3.0F), Answer{A});
    EXPECT_EQ(region_at(index, asset, 3.0F, 2.0F), Answer{B});
}

TEST(TerrainWaterRegionAtWorldPosition, InnerBordersBetweenQuadrants) {
    TerrainAsset asset = testing::make_terrain_asset(5, 5, 1.0F);
    TerrainWaterMembershipIndex index = make_index(5, 5, A, true);
    index.tile_quadrants[0] = {A, B, C, D};
    // In quadrant 0 (towards +v): a border in list 7 (quadrants 3 and 0) puts points left of it in quadrant 3;
    // one in list 1 (quadrants 0 and 1) puts points right of it in quadrant 1.
    index.tile_boundaries[0][7] = {WaterBorderSegment{1.5F, 2.0F, 1.5F, 4.0F}};
    index.tile_boundaries[0][1] = {WaterBorderSegment{2.5F, 2.0F, 2.5F, 4.0F}};
    struct Case {
        float u;
        Region region;
    };
    for (const Case& c : {Case{1.3F, D}, Case{1.7F, A}, Case{2.3F, A}, Case{2.7F, B}})
        EXPECT_EQ(region_at(index, asset, c.u, 3.8F), Answer{c.region}) << c.u;
}

TEST(SegmentListCrosses, BorderEndsCountAndLineEndsDoNot) {
    struct Case {
        const char* what;
        WaterBorderSegment segment;
        bool crosses;
    };
    for (const Case& c :
         {Case{"through the middle", {1, -1, 1, 1}, true}, Case{"ending on the line", {1, 0, 1, 1}, true},
          Case{"starting on the line", {1, -1, 1, 0}, true}, Case{"through the point", {2, -1, 2, 1}, false},
          Case{"through the start", {0, -1, 0, 1}, false}, Case{"parallel", {0, 0, 2, 0}, false},
          Case{"short of the line", {1, 0.1F, 1, 1}, false}}) {
        std::array<WaterBorderSegment, 1> list{c.segment};
        EXPECT_EQ(segment_list_crosses(list, {0, 0}, {2, 0}), c.crosses) << c.what;
    }
    EXPECT_FALSE(segment_list_crosses({}, {0, 0}, {2, 0}));
}

TEST(WaterMembershipIndexLookups, TilesQuadrantsRecordsAndArea) {
    TerrainAsset asset = testing::make_terrain_asset(9, 9, 2.0F);
    TerrainWaterMembershipIndex index = make_index(9, 9, Region{}, false);
    index.tile_shapes[3] = WaterTileShapeCodes{1, 2, 3, 4};
    index.regions = {WaterRegionMembershipRecord{5, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}},
                     WaterRegionMembershipRecord{9, {{4, 4}}, {{1, 1}}}};
    EXPECT_FLOAT_EQ(water_membership_region_area(index, 5, asset), 192.0F);
    EXPECT_FLOAT_EQ(water_membership_region_area(index, 6, asset), 0.0F);
    EXPECT_EQ(water_region_membership_cells(index, 9).size(), 1U);
    EXPECT_TRUE(water_region_membership_cells(index, 7).empty());
    EXPECT_EQ(water_membership_tile_entry(index, 1, 1), (WaterTileShapeCodes{1, 2, 3, 4}));
    EXPECT_FALSE(water_membership_tile_entry(index, 0, 1));
    EXPECT_FALSE(water_membership_tile_entry(index, 2, 0));
    EXPECT_TRUE(water_membership_tile_quadrants(index, 1, 1));
    EXPECT_FALSE(water_membership_tile_quadrants(index, 1, 2));
}

TEST(TileQuadrantOffsets, OuterEdgeInnerRowAndCentre) {
    auto q1 = tile_quadrant_offsets(1, 2, 1);
    ASSERT_TRUE(q1);
    TileQuadrantVertices expected{{{8, 8}, {8, 9}, {8, 10}, {8, 11}, {8, 12}, {7, 9}, {7, 10}, {7, 11}, {6, 10}}};
    EXPECT_EQ(*q1, expected);
    auto q2 = tile_quadrant_offsets(0, 0, 2);
    ASSERT_TRUE(q2);
    EXPECT_EQ((*q2)[4], (std::pair<std::int32_t, std::int32_t>{4, 0}));
    EXPECT_EQ((*q2)[5], (std::pair<std::int32_t, std::int32_t>{1, 1}));
    EXPECT_FALSE(tile_quadrant_offsets(0, 0, 4));
}

TEST(TileQuadrantOffsets, TilesWhoseVerticesLeaveTheSigned32BitRangeHaveNone) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t tx, tz;
        bool present;
    };
    // The outer edge reaches 4 * t + 4; the first vertex lies at 4 * t.
    for (const Case& c :
         {Case{(max - 4) / 4, 0, true}, Case{(max - 4) / 4 + 1, 0, false}, Case{0, max, false},
          Case{min / 4, min / 4, true}, Case{min / 4 - 1, 0, false}, Case{0, min, false}, Case{-1, -1, true}}) {
        for (std::uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
            auto vertices = tile_quadrant_offsets(c.tx, c.tz, quadrant);
            ASSERT_EQ(vertices.has_value(), c.present) << c.tx << ", " << c.tz << " quadrant " << quadrant;
            if (vertices) {
                EXPECT_EQ((*vertices)[8], (std::pair<std::int32_t, std::int32_t>{4 * c.tx + 2, 4 * c.tz + 2}));
            }
        }
    }
}

TEST(TerrainVertexSpansWaterLevel, IntervalBoundsMarksAndTheBaseHeightRule) {
    TerrainAsset asset = testing::make_terrain_asset(5, 5, 1.0F);
    asset.node_min_height = 0.5F;
    TerrainWaterMembershipIndex index = make_index(5, 5, Region{}, false);
    struct Case {
        const char* what;
        WaterLevelInterval interval;
        bool always_wet, never_wet;
        std::optional<float> authored;
        float a, b;
        bool wet;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {
             Case{"whole range, low end", {-1000, 1000}, false, false, {}, -999.9995F, 999.9995F, true},
             Case{"whole range, beyond", {-1000, 1000}, false, false, {}, -999.9996F, 0.0F, false},
             Case{"inside", {0, 2}, false, false, {}, 1.0F, 1.5F, true},
             Case{"touching the top", {0, 2}, false, false, {}, 1.0F, 2.0F, false},
             Case{"always wet", {0, 0}, true, true, {}, 5.0F, 5.0F, true},
             Case{"never wet", {-1000, 1000}, false, true, {}, 1.0F, 1.0F, false},
             Case{"at base height tests only the top", {0.5F, 2}, false, false, {}, -50.0F, 1.0F, true},
             Case{"authored height at base", {-1000, 2}, false, false, 0.5F, -50.0F, 1.0F, true},
             Case{"not a number", {0, nan}, false, false, {}, 1.0F, 1.0F, false},
         }) {
        index.vertex_water_intervals[6] = c.interval;
        testing::AssetVertex& vertex = testing::vertex_at(asset, 1, 1);
        vertex.always_wet = c.always_wet;
        vertex.never_wet = c.never_wet;
        vertex.water_low = c.authored;
        EXPECT_EQ(terrain_vertex_spans_water_level(index, 1, 1, c.a, c.b, asset), c.wet) << c.what;
        EXPECT_EQ(terrain_vertex_has_water_at_level(c.interval, 1, 1, c.a, c.b, asset), c.wet) << c.what;
    }
    EXPECT_FALSE(terrain_vertex_spans_water_level(index, 5, 0, 0.0F, 0.0F, asset));
    EXPECT_FALSE(terrain_vertex_has_water_at_level({-1000, 1000}, 0, 5, 0.0F, 0.0F, asset));
}

TEST(WaterMembershipBuilderSteps, ListsOfTheWrongLengthDiscardTheIndex) {
    TerrainWaterMembershipIndex index = make_index(9, 9, A, false);
    EXPECT_FALSE(water_region_record_with_tile_entries(index, std::vector<std::optional<WaterTileShapeCodes>>(3)));
    EXPECT_FALSE(water_region_record_with_boundary_polylines(index, std::vector<WaterTileBorderLists>(5)));
    EXPECT_FALSE(water_region_record_with_vertex_water_intervals(index, std::vector<WaterLevelInterval>(80)));
    EXPECT_FALSE(water_region_record_with_vertex_list(index, std::vector<float>(80)));

    auto shaped = water_region_record_with_tile_entries(
        index, std::vector<std::optional<WaterTileShapeCodes>>(4, WaterTileShapeCodes{7, 0, 0, 0}));
    ASSERT_TRUE(shaped);
    EXPECT_EQ(shaped->tile_shapes[3], (WaterTileShapeCodes{7, 0, 0, 0}));
    auto heights = water_region_record_with_vertex_list(std::move(*shaped), std::vector<float>(81, 2.0F));
    ASSERT_TRUE(heights && heights->vertex_ground_heights_m);
    EXPECT_EQ(heights->vertex_ground_heights_m->size(), 81U);
    EXPECT_TRUE(water_region_record_with_vertex_water_intervals(index, std::vector<WaterLevelInterval>(81)));
    EXPECT_TRUE(water_region_record_with_boundary_polylines(index, std::vector<WaterTileBorderLists>(4)));
}

TEST(WaterMembershipIndexDeathTest, ListsShorterThanTheGridStopInsteadOfReadingPastThem) {
    TerrainAsset asset = testing::make_terrain_asset(9, 9, 1.0F);
    // Tile 3 faces no other tile past quadrants 0 and 1, so every lookup below reaches that tile's own lists.
    struct Case {
        const char* what;
        std::function<void(TerrainWaterMembershipIndex&)> break_index;
        std::function<void(const TerrainWaterMembershipIndex&)> look_up;
        const char* message;
    };
    auto region_lookup = [&](const TerrainWaterMembershipIndex& index) { (void)region_at(index, asset, 7.0F, 6.0F); };
    for (const Case& c : {
             Case{"quadrants", [](auto& index) { index.tile_quadrants.pop_back(); }, region_lookup,
                  "one quadrant entry per tile"},
             Case{"boundaries", [](auto& index) { index.tile_boundaries.pop_back(); }, region_lookup,
                  "one boundary and shape entry per tile"},
             Case{"shapes", [](auto& index) { index.tile_shapes.pop_back(); },
                  [](const auto& index) { (void)water_membership_tile_entry(index, 1, 1); },
                  "one boundary and shape entry per tile"},
             Case{"intervals", [](auto& index) { index.vertex_water_intervals.pop_back(); },
                  [&](const auto& index) { (void)terrain_vertex_spans_water_level(index, 8, 8, 0.0F, 0.0F, asset); },
                  "one water interval per vertex"},
         }) {
        TerrainWaterMembershipIndex index = make_index(9, 9, A, true);
        index.tile_quadrants[3] = {A, B, A, B};
        c.look_up(index);  // whole lists answer without stopping
        c.break_index(index);
        EXPECT_DEATH(c.look_up(index), c.message) << c.what;
    }
}

TEST(WaterMembershipEqualityChecks, PresenceLengthsAndNotANumber) {
    TerrainWaterMembershipIndex index = make_index(9, 5, A, false);
    std::vector<std::optional<WaterTileShapeCodes>> entries(2);
    EXPECT_TRUE(water_tile_entries_equal(index, entries));
    entries[1] = WaterTileShapeCodes{};
    EXPECT_FALSE(water_tile_entries_equal(index, entries));
    entries.resize(1);
    EXPECT_FALSE(water_tile_entries_equal(index, entries));

    index.tile_boundaries[1][4] = {WaterBorderSegment{1, 2, 3, 4}};
    std::vector<WaterTileBorderLists> lists = index.tile_boundaries;
    EXPECT_TRUE(water_region_polylines_equal(index, lists));
    lists[1][4].push_back(WaterBorderSegment{});
    EXPECT_FALSE(water_region_polylines_equal(index, lists));
    lists = index.tile_boundaries;
    lists[1][4][0].vb = 4.5F;
    EXPECT_FALSE(water_region_polylines_equal(index, lists));
    index.tile_boundaries[1][4][0].ua = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(water_region_polylines_equal(index, index.tile_boundaries));
    lists.pop_back();
    EXPECT_FALSE(water_region_polylines_equal(index, lists));
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
