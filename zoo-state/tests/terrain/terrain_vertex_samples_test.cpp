#include "zoo-state/terrain/terrain_vertex_samples.hpp"

#include <gtest/gtest.h>

#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using testing::make_chunk;
using testing::make_edited_samples;
using testing::make_terrain_asset;
using testing::vertex_at;

TEST(ReadTerrainVertexSample, UneditedVertexIsOneHotWithWaterHeightAtGround) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    asset.node_min_height = 1.0F;
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    testing::AssetVertex& v = vertex_at(asset, 2, 3);  // local (2, 1)
    v.material = 3;
    v.height = 0.255F;
    v.flags = 0x21;
    auto sample = read_terrain_vertex_sample(chunk, asset, nullptr, 2, 1);
    ASSERT_TRUE(sample);
    TerrainTextureWeights expected{};
    expected[3] = 255;
    EXPECT_EQ(sample->texture_weights, expected);
    EXPECT_EQ(sample->height_cm, 126);
    EXPECT_EQ(sample->water_height_cm, 126);
    EXPECT_EQ(sample->water_kind, 0);
    EXPECT_EQ(sample->flags, 0x21);
    EXPECT_EQ(sample->water_membership, TerrainVertexWaterMembership::no_body());
}

TEST(ReadTerrainVertexSample, AssetVerticesThatCannotBeSampled) {
    struct Case {
        const char* what;
        std::uint8_t material;
        float height;
        bool readable;
    };
    for (const Case& c : {Case{"material 15", 15, 0.0F, true}, Case{"material 16", 16, 0.0F, false},
                          Case{"327.67 m", 0, 327.67F, true}, Case{"327.68 m", 0, 327.68F, false},
                          Case{"-327.68 m", 0, -327.68F, true}, Case{"-327.69 m", 0, -327.69F, false}}) {
        TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
        vertex_at(asset, 0, 4).material = c.material;
        vertex_at(asset, 0, 4).height = c.height;
        EXPECT_EQ(read_terrain_vertex_sample(make_chunk(asset, 0, 0), asset, nullptr, 0, 0).has_value(), c.readable)
            << c.what;
    }
}

TEST(ReadTerrainVertexSample, MembershipFromTheAssetWaterBodyList) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    asset.water_bodies.push_back({0.5F, 0});
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    struct Case {
        std::vector<std::uint32_t> list;
        TerrainVertexWaterMembership membership;
    };
    std::vector<std::uint32_t> body(25, 0);
    body[20] = 1;
    std::vector<std::uint32_t> excluded(25, 0);
    excluded[20] = 0xFFFF'FFFFU;
    for (const Case& c : {Case{body, TerrainVertexWaterMembership::authored_body(0)},
                          Case{excluded, TerrainVertexWaterMembership::invalid_body()},
                          Case{std::vector<std::uint32_t>(25, 0), TerrainVertexWaterMembership::no_body()},
                          Case{{}, TerrainVertexWaterMembership::no_body()},
                          Case{std::vector<std::uint32_t>(20, 1), TerrainVertexWaterMembership::invalid_body()}}) {
        asset.vertex_water_bodies = c.list;
        auto sample = read_terrain_vertex_sample(chunk, asset, nullptr, 0, 0);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->water_membership, c.membership) << c.list.size();
    }
    // A vertex of water kind 1 in body 0 reports the body's surface, in centimetres.
    asset.vertex_water_bodies = body;
    vertex_at(asset, 0, 4).water_depth_class = 1;
    EXPECT_EQ(read_terrain_vertex_sample(chunk, asset, nullptr, 0, 0)->water_height_cm, 50);
}

TEST(ReadTerrainVertexSample, EditedSampleNeedsEveryColumn) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    EditedTerrainSamples edited = make_edited_samples(5, 42);
    edited.water_memberships[24] = TerrainVertexWaterMembership::in_region(engine::Entity{3, 1});
    auto sample = read_terrain_vertex_sample(chunk, asset, &edited, 4, 4);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->height_cm, 42);
    EXPECT_EQ(sample->water_membership.region, (engine::Entity{3, 1}.to_bits()));
    edited.water_memberships.pop_back();
    EXPECT_FALSE(read_terrain_vertex_sample(chunk, asset, &edited, 4, 4));
    EXPECT_TRUE(read_terrain_vertex_sample(chunk, asset, &edited, 3, 4));
    EXPECT_FALSE(read_terrain_vertex_sample(chunk, asset, &edited, 5, 0));
}

TEST(SummarizeTerrainCell, AveragesTowardZeroAndStopsAtTheLastCell) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    EditedTerrainSamples edited = make_edited_samples(5, -1);
    edited.heights_cm[5 * 3 + 3 + 1] = -2;  // corner (1, 1) of cell (3, 3)
    for (std::size_t i : {18U, 19U, 23U, 24U})
        edited.water_kinds[i] = 2;
    auto summary = summarize_terrain_cell(chunk, asset, &edited, 3, 3);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->average_height_cm, -1);
    EXPECT_TRUE(summary->all_water);
    EXPECT_LT(summary->flatness, 1.0F);
    EXPECT_FALSE(summarize_terrain_cell(chunk, asset, &edited, 4, 0));
    EXPECT_FALSE(summarize_terrain_cell(chunk, asset, &edited, 0, 4));
    auto flat = summarize_terrain_cell(chunk, asset, &edited, 0, 0);
    ASSERT_TRUE(flat);
    EXPECT_FALSE(flat->all_water);
    EXPECT_FLOAT_EQ(flat->flatness, 1.0F);
}

TEST(TerrainCellFlatness, SmallerUpComponentOfTheSplitTriangles) {
    struct Case {
        float h00, h10, h01, h11, spacing;
        std::uint8_t split;
        std::optional<float> flatness;
    };
    const float half = 1.0F / std::sqrt(2.0F);
    const float third = 1.0F / std::sqrt(3.0F);
    for (const Case& c : {Case{0, 0, 0, 0, 1, 0, 1.0F}, Case{0, 0, 0, 1, 1, 1, third}, Case{0, 0, 0, 1, 1, 0, half},
                          Case{0, 1, 0, 1, 1, 0, half}, Case{0, 0, 0, 0, 0, 0, std::nullopt},
                          Case{0, 0, 0, std::numeric_limits<float>::infinity(), 1, 0, std::nullopt}}) {
        auto flatness = terrain_cell_flatness(c.h00, c.h10, c.h01, c.h11, c.spacing, c.split);
        ASSERT_EQ(flatness.has_value(), c.flatness.has_value());
        if (c.flatness) {
            EXPECT_NEAR(*flatness, *c.flatness, 1e-6F);
        }
    }
}

TEST(TerrainCellAverageNormal, AveragesBothTrianglesAndNeedsTheSlopeTile) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    testing::shape_terrain(asset, [](std::uint32_t column, std::uint32_t) { return static_cast<float>(column); });
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    auto normal = terrain_cell_average_normal(chunk, asset, nullptr, 1, 1);
    ASSERT_TRUE(normal);
    EXPECT_NEAR((*normal)[0], -std::sqrt(0.5F), 1e-6F);
    EXPECT_NEAR((*normal)[1], std::sqrt(0.5F), 1e-6F);
    EXPECT_FALSE(terrain_cell_average_normal(chunk, asset, nullptr, 4, 1));
    asset.slope_orientations.clear();
    EXPECT_FALSE(terrain_cell_average_normal(chunk, asset, nullptr, 1, 1));
}

TEST(SampleTerrainSurfaceMaterial, GroundFromPaintOrBaseAndWaterKeysWhenWet) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    asset.surface_materials.push_back(
        {"lake", 2000, std::nullopt, kelvane_game_assets::terrain::TerrainWaterSurfaceDescription{"calm", "lakefx"}});
    TerrainChunk chunk = make_chunk(asset, 0, 0);
    vertex_at(asset, 0, 4).material = 1;
    vertex_at(asset, 0, 4).water_depth_class = 1;

    auto base = sample_terrain_surface_material(chunk, asset, nullptr, 0.2F, -3.8F);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->ground_material_key, stable_id_from_name("lake"));
    EXPECT_EQ(base->ground_layer, 1);
    EXPECT_EQ(base->ground_layer_weight, 255);
    ASSERT_TRUE(base->water_material);
    EXPECT_EQ(base->water_material->water_key, stable_id_from_name("lake/water/1"));
    EXPECT_EQ(base->water_material->surface_key, stable_id_from_name("lakefx"));

    // All-zero paint still names layer 0 with weight 0; a water kind of -1 keys as 65535.
    EditedTerrainSamples edited = make_edited_samples(5, 0);
    std::fill(edited.texture_weights.begin(), edited.texture_weights.begin() + 16, 0);
    edited.materials[0] = 1;
    edited.water_kinds[0] = -1;
    edited.water_heights_cm[0] = 100;
    auto painted = sample_terrain_surface_material(chunk, asset, &edited, 0.2F, -3.8F);
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->ground_material_key, stable_id_from_name("grass"));
    EXPECT_EQ(painted->ground_layer, 0);
    EXPECT_EQ(painted->ground_layer_weight, 0);
    ASSERT_TRUE(painted->water_material);
    EXPECT_EQ(painted->water_material->water_key, stable_id_from_name("lake/water/65535"));
    EXPECT_EQ(painted->water_material->water_kind, 65535);

    // Dry ground has no water material; a material index past the list gives none.
    edited.water_heights_cm[0] = -100;
    EXPECT_FALSE(sample_terrain_surface_material(chunk, asset, &edited, 0.2F, -3.8F)->water_material);
    vertex_at(asset, 0, 4).material = 2;
    EXPECT_FALSE(sample_terrain_surface_material(chunk, asset, nullptr, 0.2F, -3.8F));
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
