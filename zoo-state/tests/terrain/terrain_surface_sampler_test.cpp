#include "zoo-state/terrain/terrain_surface_sampler.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testing/harness/headless_app.hpp"
#include "zoo-state/terrain/terrain_chunk_sampling.hpp"
#include "zoo-state/terrain/water_membership_index_construction.hpp"
#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

struct Probe {
    std::vector<std::pair<float, float>> points;  // (u, v) grid metres
    std::vector<std::optional<bool>> answers;
};

void answer_probes(TerrainSurfaceSampler sampler, engine::ResMut<Probe> probe) {
    Probe& p = probe.write();
    p.answers.clear();
    for (auto [u, v] : p.points)
        p.answers.push_back(terrain_point_is_above_water(sampler, u, -v));
}

// Two chunks of 4 x 4 cells side by side; ground rises 0.25 m per column from 1 m. Tile 0 holds one water region
// whose surface the test chooses; tile 1 is dry.
class TerrainSurfaceSamplerTest : public ::testing::Test {
protected:
    TerrainSurfaceSamplerTest() {
        TerrainAsset asset = testing::make_terrain_asset(9, 5, 1.0F, 2, 1);
        asset.node_min_height = 1.0F;
        asset.water_bodies = {{1.0F, 0}};
        testing::shape_terrain(asset, [](std::uint32_t column, std::uint32_t) { return 0.25F * column; });
        engine::Assets<TerrainAsset> assets(
            std::make_shared<engine::AssetHandleProvider>(engine::type_id<TerrainAsset>(), "TerrainAsset"));
        handle = assets.add(asset);
        decoy = assets.add(asset);

        engine::World& world = h.world();
        TerrainIndex index;
        index.span_m = 4.0F;
        for (std::int32_t sx : {0, 1}) {
            TerrainChunk chunk = testing::make_chunk(asset, sx, 0);
            chunk.terrain_asset = handle;
            index.chunks[chunk.chunk_coord] = world.spawn(chunk);
        }
        world.insert_resource(std::move(index));
        world.insert_resource(std::move(assets));
        world.insert_resource(Probe{});
        h.app().add_systems(engine::Update, answer_probes);
    }

    // Installs membership indexes: first one for the decoy asset claiming tile 1, then the chunks' own.
    void install_water(engine::Entity region, bool tile_one_shaped) {
        auto own = group_water_vertices_by_region(handle.id(), 9, 5, std::vector<std::optional<engine::Entity>>(45),
                                                  {{region, region, region, region}, {}}, 1);
        own->tile_shapes[1] =
            tile_one_shaped ? std::optional<WaterTileShapeCodes>(WaterTileShapeCodes{}) : std::nullopt;
        auto other = group_water_vertices_by_region(decoy.id(), 9, 5, std::vector<std::optional<engine::Entity>>(45),
                                                    {{}, {region, region, region, region}}, 1);
        h.world().spawn(std::move(*other));
        h.world().spawn(std::move(*own));
    }

    std::vector<std::optional<bool>> ask(std::vector<std::pair<float, float>> points) {
        h.world().resource<Probe>().points = std::move(points);
        h.update();
        return h.world().resource<Probe>().answers;
    }

    kelvane_testing::harness::HeadlessApp h;
    engine::Handle<TerrainAsset> handle;
    engine::Handle<TerrainAsset> decoy;
};

TEST_F(TerrainSurfaceSamplerTest, AuthoredRegionSurfaceAgainstTheGround) {
    engine::Entity lake = h.world().spawn(TerrainWaterRegionSource{handle, 0});
    install_water(lake, true);
    // Surface at 2 m: ground 1.25 m under water, 2 m at the surface counts as above; tile 1 lies outside the region.
    auto answers = ask({{1.0F, 2.0F}, {6.0F, 2.0F}, {-1.0F, 2.0F}, {1.0F, 9.0F}});
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{false, true, std::nullopt, std::nullopt}));

    h.world().get_mut<TerrainWaterRegionSource>(lake).write().body = 3;
    EXPECT_EQ(ask({{1.0F, 2.0F}}), (std::vector<std::optional<bool>>{std::nullopt}));
}

TEST_F(TerrainSurfaceSamplerTest, EditedSurfaceGroundExactlyAtItCountsAsAbove) {
    engine::Entity pond = h.world().spawn(TerrainWaterRegionEdit{handle, 0, 1.5F});
    install_water(pond, true);
    auto answers = ask({{2.0F, 2.0F}, {1.0F, 2.0F}});
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{true, false}));
}

TEST_F(TerrainSurfaceSamplerTest, DryTileIgnoresEditedWaterBelowIt) {
    engine::Entity lake = h.world().spawn(TerrainWaterRegionSource{handle, 0});
    install_water(lake, true);
    engine::Entity second_chunk =
        *find_terrain_chunk_at_world_position(h.world().resource<TerrainIndex>(), 6.0F, -2.0F);
    EditedTerrainSamples edited = testing::make_edited_samples(5, 100);
    std::fill(edited.water_kinds.begin(), edited.water_kinds.end(), 1);
    std::fill(edited.water_heights_cm.begin(), edited.water_heights_cm.end(), 900);
    h.world().insert(second_chunk, std::move(edited));
    EXPECT_EQ(ask({{6.0F, 2.0F}}), (std::vector<std::optional<bool>>{true}));
}

TEST_F(TerrainSurfaceSamplerTest, MixedTileWithoutShapeAndMissingDataGiveNoAnswer) {
    engine::Entity lake = h.world().spawn(TerrainWaterRegionSource{handle, 0});
    install_water(lake, false);
    EXPECT_EQ(ask({{6.0F, 2.0F}}), (std::vector<std::optional<bool>>{std::nullopt}));

    h.world().insert(lake, TerrainWaterRegionRetired{});
    EXPECT_EQ(ask({{1.0F, 2.0F}}), (std::vector<std::optional<bool>>{std::nullopt}));

    h.world().resource<TerrainIndex>().span_m = 0.0F;
    EXPECT_EQ(ask({{6.0F, 2.0F}}), (std::vector<std::optional<bool>>{std::nullopt}));
    h.world().remove_resource<TerrainIndex>();
    EXPECT_EQ(ask({{6.0F, 2.0F}}), (std::vector<std::optional<bool>>{std::nullopt}));
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
