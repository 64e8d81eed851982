// Water-region entities: authored from a water body of the terrain asset, edited by the player, or both (the edit
// wins). Retired regions no longer count. The lookups here read live regions through one shared query.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/ecs/query.hpp"
#include "zoo-state/terrain/terrain_chunk_types.hpp"

namespace kelvane_zoo_state::terrain {

using kelvane_game_assets::terrain::TerrainSurfaceMaterial;

struct TerrainWaterRegionSource {
    engine::Handle<TerrainAsset> terrain_asset;
    std::uint64_t body = 0;  // index into the asset's water bodies
};

struct TerrainWaterRegionEdit {
    engine::Handle<TerrainAsset> terrain_asset;
    std::uint64_t material = 0;     // index into the asset's surface materials
    float surface_height_m = 0.0F;  // absolute
    // Further values of the water edit, carried and fingerprinted.
    float auxiliary_value = 0.0F;
    std::uint8_t auxiliary_flag = 0;
};

// Marks a region that is fading out and no longer counts as water.
struct TerrainWaterRegionRetired {};

// Live regions: a source or an edit (at least one), not retired.
using TerrainWaterRegionQuery =
    engine::Query<engine::Entity, engine::Opt<const TerrainWaterRegionSource&>,
                  engine::Opt<const TerrainWaterRegionEdit&>, engine::Without<TerrainWaterRegionRetired>,
                  engine::Or<engine::With<TerrainWaterRegionSource>, engine::With<TerrainWaterRegionEdit>>>;

// One region's components; at least one is present.
struct TerrainWaterRegionComponents {
    const TerrainWaterRegionSource* source = nullptr;
    const TerrainWaterRegionEdit* edit = nullptr;
};

std::optional<TerrainWaterRegionComponents> get_terrain_water_region_components(const TerrainWaterRegionQuery& query,
                                                                                engine::Entity region);

// The edit's asset when the region has an edit, else the source's.
engine::AssetId<TerrainAsset> terrain_water_region_asset(const TerrainWaterRegionComponents& components);

std::optional<engine::Entity> resolve_water_membership_region(const TerrainWaterRegionQuery& query,
                                                              engine::AssetId<TerrainAsset> terrain_asset,
                                                              const TerrainVertexWaterMembership& membership);

// Absolute water surface height of the region, metres.
std::optional<float> terrain_water_region_surface_height(const TerrainWaterRegionComponents& components,
                                                         const TerrainAsset& asset);

const TerrainSurfaceMaterial* terrain_water_region_surface_material(const TerrainWaterRegionComponents& components,
                                                                    const TerrainAsset& asset);

// A change fingerprint of the live regions of one asset, independent of the order they are visited in.
std::uint64_t fingerprint_water_regions_of_source(const TerrainWaterRegionQuery& query,
                                                  engine::AssetId<TerrainAsset> terrain_asset);

}  // namespace kelvane_zoo_state::terrain
