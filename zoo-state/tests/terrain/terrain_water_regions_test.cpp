#include "zoo-state/terrain/terrain_water_regions.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/world.hpp"
#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

template <class Q>
struct WorldQueryOf;
template <class... Terms>
struct WorldQueryOf<engine::Query<Terms...>> {
    using Type = engine::WorldQuery<Terms...>;
};

class TerrainWaterRegions : public ::testing::Test {
protected:
    TerrainWaterRegions() {
        asset = testing::make_terrain_asset(5, 5, 1.0F);
        asset.node_min_height = 2.0F;
        asset.surface_materials.push_back({"lake", 100, {}, {}});
        asset.water_bodies = {{1.5F, 1}, {0.5F, 9}};
    }

    TerrainWaterRegionQuery regions() { return query_state.get(); }

    engine::World world;
    WorldQueryOf<TerrainWaterRegionQuery>::Type query_state{world};
    TerrainAsset asset;
    engine::Handle<TerrainAsset> first = engine::Handle<TerrainAsset>::weak(engine::AssetId<TerrainAsset>::uuid(0, 1));
    engine::Handle<TerrainAsset> second = engine::Handle<TerrainAsset>::weak(engine::AssetId<TerrainAsset>::uuid(0, 2));
};

TEST_F(TerrainWaterRegions, AnEditWinsOverTheSourceForAssetHeightAndMaterial) {
    engine::Entity both = world.spawn(TerrainWaterRegionSource{first, 0}, TerrainWaterRegionEdit{second, 0, 7.25F});
    engine::Entity source_only = world.spawn(TerrainWaterRegionSource{first, 0});
    engine::Entity far_body = world.spawn(TerrainWaterRegionSource{first, 1});
    engine::Entity missing_body = world.spawn(TerrainWaterRegionSource{first, 2});
    engine::Entity retired = world.spawn(TerrainWaterRegionSource{first, 0}, TerrainWaterRegionRetired{});
    engine::Entity plain = world.spawn_empty();
    auto query = regions();

    auto edited = get_terrain_water_region_components(query, both);
    ASSERT_TRUE(edited);
    EXPECT_EQ(terrain_water_region_asset(*edited), second.id());
    EXPECT_EQ(terrain_water_region_surface_height(*edited, asset), 7.25F);
    EXPECT_EQ(terrain_water_region_surface_material(*edited, asset)->name, "grass");

    auto authored = get_terrain_water_region_components(query, source_only);
    ASSERT_TRUE(authored);
    EXPECT_EQ(terrain_water_region_asset(*authored), first.id());
    EXPECT_EQ(terrain_water_region_surface_height(*authored, asset), 3.5F);
    EXPECT_EQ(terrain_water_region_surface_material(*authored, asset)->name, "lake");

    // A body naming a material past the list falls back to the first material; a missing body has neither.
    auto far = get_terrain_water_region_components(query, far_body);
    EXPECT_EQ(terrain_water_region_surface_material(*far, asset)->name, "grass");
    auto missing = get_terrain_water_region_components(query, missing_body);
    EXPECT_FALSE(terrain_water_region_surface_height(*missing, asset));
    EXPECT_EQ(terrain_water_region_surface_material(*missing, asset), nullptr);

    EXPECT_FALSE(get_terrain_water_region_components(query, retired));
    EXPECT_FALSE(get_terrain_water_region_components(query, plain));
    world.despawn(source_only);
    EXPECT_FALSE(get_terrain_water_region_components(regions(), source_only));
}

TEST_F(TerrainWaterRegions, ResolvingMemberships) {
    engine::Entity edit_only = world.spawn(TerrainWaterRegionEdit{first, 0, 1.0F});
    engine::Entity other_asset = world.spawn(TerrainWaterRegionSource{second, 0});
    engine::Entity body_zero = world.spawn(TerrainWaterRegionSource{first, 0});
    engine::Entity retired = world.spawn(TerrainWaterRegionSource{first, 1}, TerrainWaterRegionRetired{});
    auto query = regions();
    struct Case {
        const char* what;
        TerrainVertexWaterMembership membership;
        std::optional<engine::Entity> region;
    };
    for (const Case& c :
         {Case{"authored body", TerrainVertexWaterMembership::authored_body(0), body_zero},
          Case{"retired body", TerrainVertexWaterMembership::authored_body(1), std::nullopt},
          Case{"edit-only region by entity", TerrainVertexWaterMembership::in_region(edit_only), edit_only},
          Case{"region of another asset", TerrainVertexWaterMembership::in_region(other_asset), std::nullopt},
          Case{"retired region", TerrainVertexWaterMembership::in_region(retired), std::nullopt},
          Case{"invalid body", TerrainVertexWaterMembership::invalid_body(), std::nullopt},
          Case{"no body", TerrainVertexWaterMembership::no_body(), std::nullopt}})
        EXPECT_EQ(resolve_water_membership_region(query, first.id(), c.membership), c.region) << c.what;

    // Edit-only regions never answer for an authored body, even on the same asset.
    world.despawn(body_zero);
    EXPECT_FALSE(
        resolve_water_membership_region(regions(), first.id(), TerrainVertexWaterMembership::authored_body(0)));
}

TEST_F(TerrainWaterRegions, FingerprintIgnoresOrderAndOtherAssetsAndSeesEveryChange) {
    engine::Entity a = world.spawn(TerrainWaterRegionSource{first, 0});
    engine::Entity b = world.spawn(TerrainWaterRegionEdit{first, 1, 2.0F, 0.5F, 1});
    std::uint64_t before = fingerprint_water_regions_of_source(regions(), first.id());
    EXPECT_NE(before, 0U);

    // The same regions stored in another order (b's archetype first) give the same sum.
    engine::World reordered;
    engine::Entity ra = reordered.spawn_empty();
    engine::Entity rb = reordered.spawn_empty();
    ASSERT_EQ(ra, a);
    ASSERT_EQ(rb, b);
    reordered.insert(rb, TerrainWaterRegionEdit{first, 1, 2.0F, 0.5F, 1});
    reordered.insert(ra, TerrainWaterRegionSource{first, 0});
    WorldQueryOf<TerrainWaterRegionQuery>::Type reordered_query(reordered);
    EXPECT_EQ(fingerprint_water_regions_of_source(reordered_query.get(), first.id()), before);

    world.spawn(TerrainWaterRegionSource{second, 0});
    EXPECT_EQ(fingerprint_water_regions_of_source(regions(), first.id()), before);
    world.get_mut<TerrainWaterRegionEdit>(b).write().auxiliary_flag = 2;
    std::uint64_t flag_changed = fingerprint_water_regions_of_source(regions(), first.id());
    EXPECT_NE(flag_changed, before);
    world.insert(a, TerrainWaterRegionRetired{});
    EXPECT_NE(fingerprint_water_regions_of_source(regions(), first.id()), flag_changed);
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
