#include "zoo-state/terrain/terrain_chunk_sampling.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

using testing::make_chunk;
using testing::make_edited_samples;
using testing::make_terrain_asset;
using testing::vertex_at;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(FindTerrainChunkAtWorldPosition, LooksUpTheFlooredKeyAndRefusesUnusableInput) {
    TerrainIndex index;
    index.span_m = 4.0F;
    index.chunks[{0, -1}] = engine::Entity{7, 0};
    index.chunks[{1, -1}] = engine::Entity{8, 0};
    struct Case {
        float span, x, z;
        std::optional<std::uint32_t> entity;
    };
    for (const Case& c : {Case{4.0F, 0.5F, -0.5F, 7}, Case{4.0F, 4.0F, -4.0F, 8}, Case{4.0F, 3.99F, -4.0F, 7},
                          Case{4.0F, 0.5F, 0.0F, std::nullopt}, Case{4.0F, 1e30F, -1e30F, std::nullopt},
                          Case{4.0F, nan, -1.0F, std::nullopt}, Case{4.0F, 1.0F, inf, std::nullopt},
                          Case{0.0F, 0.5F, -0.5F, std::nullopt}}) {
        index.span_m = c.span;
        auto found = find_terrain_chunk_at_world_position(index, c.x, c.z);
        ASSERT_EQ(found.has_value(), c.entity.has_value()) << c.x << ", " << c.z;
        if (c.entity) {
            EXPECT_EQ(found->index, *c.entity);
        }
    }
}

TEST(TerrainChunkCellAtWorldPosition, FarEdgeBelongsToTheLastCellAndOutsideIsNone) {
    TerrainAsset asset = make_terrain_asset(5, 5, 2.0F);
    TerrainChunk chunk = make_chunk(asset, 0, 0);  // origin (0, -8)
    struct Case {
        float x, z;
        std::optional<TerrainCellCoord> cell;
    };
    for (const Case& c : {Case{0.0F, -8.0F, TerrainCellCoord{0, 0}}, Case{3.0F, -5.0F, TerrainCellCoord{1, 1}},
                          Case{8.0F, 0.0F, TerrainCellCoord{3, 3}}, Case{8.01F, -1.0F, std::nullopt},
                          Case{-0.01F, -1.0F, std::nullopt}, Case{nan, -1.0F, std::nullopt}})
        EXPECT_EQ(terrain_chunk_cell_at_world_position(chunk, c.x, c.z), c.cell) << c.x << ", " << c.z;
    chunk.vertex_spacing_m = 0.0F;
    EXPECT_FALSE(terrain_chunk_cell_at_world_position(chunk, 1.0F, -1.0F));
}

TEST(SampleTerrainChunkSurface, ChunksOfFewerThanTwoVerticesPerSideSampleNothing) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    for (std::uint16_t c : {0, 1}) {
        chunk.vertices_per_side = c;
        for (float x : {0.0F, 0.5F, 1.0F})
            EXPECT_FALSE(sample_terrain_chunk_surface(chunk, asset, nullptr, x, chunk.origin_z));
    }
}

TEST(SampleTerrainChunkSurface, InterpolatesAlongTheTileDiagonalAndReturnsTheFarEdgeHeight) {
    // Height rises 1 m per column: every triangle has the same plane, whichever diagonal splits it.
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    asset.node_min_height = 10.0F;
    testing::shape_terrain(asset, [](std::uint32_t column, std::uint32_t) { return static_cast<float>(column); });
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    for (std::uint8_t orientation : {0, 1}) {
        asset.slope_orientations = {orientation};
        for (float x : {0.0F, 1.25F, 3.5F, 4.0F}) {
            auto sample = sample_terrain_chunk_surface(chunk, asset, nullptr, x, -1.5F);
            ASSERT_TRUE(sample);
            EXPECT_FLOAT_EQ(sample->ground_height, 10.0F + x);
            EXPECT_NEAR(sample->normal[0], -std::sqrt(0.5F), 1e-6F);
            EXPECT_NEAR(sample->normal[1], std::sqrt(0.5F), 1e-6F);
            EXPECT_NEAR(sample->normal[2], 0.0F, 1e-6F);
        }
    }
}

TEST(InterpolateTerrainCell, EachSplitPicksItsTriangle) {
    // One raised corner (1, 1): only the triangles holding that corner rise.
    struct Case {
        std::uint8_t split;
        float fx, fz, height;
    };
    for (const Case& c : {Case{1, 0.25F, 0.25F, 0.0F}, Case{1, 0.75F, 0.75F, 0.5F}, Case{0, 0.25F, 0.75F, 0.25F},
                          Case{0, 0.75F, 0.25F, 0.25F}, Case{0, 0.5F, 0.5F, 0.5F}}) {
        TerrainCellSurface s = interpolate_terrain_cell(0.0F, 0.0F, 0.0F, 1.0F, 1.0F, c.fx, c.fz, c.split);
        EXPECT_FLOAT_EQ(s.height, c.height) << int(c.split) << " " << c.fx << " " << c.fz;
    }
    TerrainCellSurface degenerate = interpolate_terrain_cell(0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.2F, 0.2F, 1);
    EXPECT_EQ(degenerate.normal, (std::array<float, 3>{0.0F, 0.0F, 0.0F}));
}

TEST(SampleTerrainChunkSurface, AnExactHalfTakesTheHigherVertexTextureAndWater) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    asset.surface_materials.push_back({"pond", 500, std::nullopt, std::nullopt});
    TerrainChunk chunk = make_chunk(asset, 0, 0);  // local (1, 0) is global (1, 4)
    vertex_at(asset, 1, 4).material = 1;
    vertex_at(asset, 1, 4).water_depth_class = 1;
    auto below = sample_terrain_chunk_surface(chunk, asset, nullptr, 0.49F, -4.0F);
    auto half = sample_terrain_chunk_surface(chunk, asset, nullptr, 0.5F, -4.0F);
    ASSERT_TRUE(below && half);
    EXPECT_EQ(below->texture_layer, 0U);
    EXPECT_EQ(below->has_water, 0U);
    EXPECT_EQ(half->texture_layer, 1U);
    EXPECT_EQ(half->has_water, 1U);
    EXPECT_FLOAT_EQ(half->water_height, 0.5F);
}

TEST(SampleTerrainChunkSurface, EditedSamplesGiveHeightLayerAndWater) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    EditedTerrainSamples edited = make_edited_samples(5, 200);
    // Vertex (0, 0): layers 3 and 5 tie at the maximum; water kind set below the ground.
    edited.texture_weights[0] = 0;
    edited.texture_weights[3] = 90;
    edited.texture_weights[5] = 90;
    edited.water_kinds[0] = 1;
    edited.water_heights_cm[0] = 150;
    auto sample = sample_terrain_chunk_surface(chunk, asset, &edited, 0.1F, -3.9F);
    ASSERT_TRUE(sample);
    EXPECT_FLOAT_EQ(sample->ground_height, 2.0F);
    EXPECT_EQ(sample->texture_layer, 3U);
    EXPECT_EQ(sample->has_water, 0U);
    EXPECT_FLOAT_EQ(sample->water_height, 1.5F);

    edited.water_heights_cm[0] = 250;
    sample = sample_terrain_chunk_surface(chunk, asset, &edited, 0.1F, -3.9F);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->has_water, 1U);

    // A short height column falls back to the asset; a short water column gives none.
    edited.heights_cm.clear();
    sample = sample_terrain_chunk_surface(chunk, asset, &edited, 0.1F, -3.9F);
    ASSERT_TRUE(sample);
    EXPECT_FLOAT_EQ(sample->ground_height, 0.0F);
    edited.water_kinds.clear();
    EXPECT_FALSE(sample_terrain_chunk_surface(chunk, asset, &edited, 0.1F, -3.9F));
}

TEST(AuthoredVertexWaterHeight, BodiesWinOverMaterialDepthsExceptForEmptyAndExcludedEntries) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    asset.node_min_height = 5.0F;
    asset.surface_materials[0].shallow_depth_mm = 300;
    asset.surface_materials[0].deep_depth_mm = 900;
    asset.water_bodies.push_back({2.5F, 0});
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    vertex_at(asset, 0, 4).water_depth_class = 1;  // local (0, 0)
    struct Case {
        std::vector<std::uint32_t> list;
        std::uint8_t kind;
        std::optional<float> height;
    };
    std::vector<std::uint32_t> entry_one(25, 0);
    entry_one[20] = 1;
    std::vector<std::uint32_t> excluded(25, 0);
    excluded[20] = 0xFFFF'FFFFU;
    std::vector<std::uint32_t> unknown_body(25, 0);
    unknown_body[20] = 2;
    for (const Case& c :
         {Case{entry_one, 1, 7.5F}, Case{entry_one, 2, 7.5F}, Case{{}, 1, 10.3F}, Case{{}, 2, 10.9F},
          Case{excluded, 1, 10.3F}, Case{std::vector<std::uint32_t>(25, 0), 1, 10.3F}, Case{unknown_body, 1, {}},
          Case{std::vector<std::uint32_t>(20, 1), 1, 10.3F}, Case{entry_one, 0, {}}}) {
        asset.vertex_water_bodies = c.list;
        vertex_at(asset, 0, 4).water_depth_class = c.kind;
        auto height = authored_vertex_water_height(chunk, asset, 0, 0, 10.0F);
        ASSERT_EQ(height.has_value(), c.height.has_value()) << c.list.size() << " kind " << int(c.kind);
        if (c.height) {
            EXPECT_FLOAT_EQ(*height, *c.height);
        }
    }
    asset.vertex_water_bodies.clear();
    asset.surface_materials[0].shallow_depth_mm.reset();
    vertex_at(asset, 0, 4).water_depth_class = 1;
    EXPECT_FALSE(authored_vertex_water_height(chunk, asset, 0, 0, 10.0F));
}

TEST(TerrainAssetVertexMapping, LocalRowsRunAgainstAssetRowsAndBadChunksMapNowhere) {
    TerrainAsset asset = make_terrain_asset(9, 9, 1.0F, 2, 2);
    TerrainChunk chunk = make_chunk(asset, 1, 1);
    EXPECT_EQ(terrain_asset_vertex_index(chunk, asset, 0, 0), 8U * 9 + 4);
    EXPECT_EQ(terrain_asset_vertex_index(chunk, asset, 4, 4), 4U * 9 + 8);
    EXPECT_FALSE(terrain_asset_vertex_index(chunk, asset, 5, 0));
    chunk.source_coord = {2, 0};
    EXPECT_FALSE(terrain_asset_vertex_index(chunk, asset, 1, 0));
    chunk.source_coord = {-1, 0};
    EXPECT_FALSE(terrain_asset_vertex_index(chunk, asset, 0, 0));
    chunk.source_coord = {0, 0};
    asset.vertex_samples.resize(70);  // the index is not checked against the count; the record is
    EXPECT_EQ(terrain_asset_vertex_index(chunk, asset, 0, 0), 36U);
    EXPECT_TRUE(terrain_asset_vertex_record(chunk, asset, 0, 0));
    chunk.source_coord = {1, 1};
    EXPECT_FALSE(terrain_asset_vertex_record(chunk, asset, 0, 0));
}

TEST(TerrainCellSlopeOrientation, InvertsTheTileByteAndRefusesMissingTiles) {
    TerrainAsset asset = make_terrain_asset(9, 9, 1.0F, 2, 2);
    asset.slope_orientations = {1, 0, 0, 1};  // tiles by asset row: (0, 0), (1, 0), (0, 1), (1, 1)
    // Chunk (1, 0) covers asset rows 0..4 and columns 4..8: tile (1, 0).
    EXPECT_EQ(terrain_cell_slope_orientation(make_chunk(asset, 1, 0), asset, 0, 0), 1);
    EXPECT_EQ(terrain_cell_slope_orientation(make_chunk(asset, 0, 0), asset, 3, 3), 0);
    EXPECT_EQ(terrain_cell_slope_orientation(make_chunk(asset, 0, 1), asset, 0, 0), 1);
    EXPECT_FALSE(terrain_cell_slope_orientation(make_chunk(asset, 0, 0), asset, 0, 4));
    asset.slope_orientations.resize(3);
    EXPECT_FALSE(terrain_cell_slope_orientation(make_chunk(asset, 1, 1), asset, 0, 0));
}

TEST(DominantTextureLayer, TiesGoToTheLowerLayerAndShortColumnsGiveNone) {
    std::vector<std::uint8_t> weights(32, 0);
    weights[16 + 2] = 7;
    weights[16 + 9] = 7;
    EXPECT_EQ(dominant_texture_layer(weights, 0), 0);
    EXPECT_EQ(dominant_texture_layer(weights, 1), 2);
    EXPECT_FALSE(dominant_texture_layer(weights, 2));
    weights.pop_back();
    EXPECT_FALSE(dominant_texture_layer(weights, 1));
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
