#include "zoo-state/terrain/terrain_surface_sampler.hpp"

#include <cmath>

#include "zoo-state/terrain/terrain_chunk_sampling.hpp"
#include "zoo-state/terrain/terrain_water_membership_index.hpp"

namespace kelvane_zoo_state::terrain {

std::optional<bool> terrain_point_is_above_water(TerrainSurfaceSampler& sampler, float x, float z) {
    const TerrainIndex* index = sampler.index();
    const engine::Assets<TerrainAsset>* assets = sampler.assets();
    if (index == nullptr || assets == nullptr || !std::isfinite(x) || !std::isfinite(z) || !(index->span_m > 0.0F))
        return std::nullopt;
    auto chunk_entity = find_terrain_chunk_at_world_position(*index, x, z);
    if (!chunk_entity)
        return std::nullopt;
    auto chunk_item = sampler.chunks().get(*chunk_entity);
    if (!chunk_item)
        return std::nullopt;
    auto [chunk, edited] = *chunk_item;
    engine::AssetId<TerrainAsset> asset_id = chunk.terrain_asset.id();
    const TerrainAsset* asset = assets->get(asset_id);
    if (asset == nullptr)
        return std::nullopt;

    const TerrainWaterMembershipIndex* membership = nullptr;
    for (const TerrainWaterMembershipIndex& candidate : sampler.membership_indexes()) {
        if (candidate.terrain_asset == asset_id) {
            membership = &candidate;
            break;
        }
    }
    if (membership == nullptr)
        return std::nullopt;
    auto region = terrain_water_region_at_world_position(*membership, x, z, *asset);
    if (!region)
        return std::nullopt;
    if (!*region)
        return true;

    auto sample = sample_terrain_chunk_surface(chunk, *asset, edited, x, z);
    if (!sample)
        return std::nullopt;
    auto components = get_terrain_water_region_components(sampler.water_regions(), **region);
    if (!components)
        return std::nullopt;
    if (components->edit != nullptr)
        return sample->ground_height >= components->edit->surface_height_m;
    std::uint64_t body = components->source->body;
    if (body >= asset->water_bodies.size())
        return std::nullopt;
    return sample->ground_height >= asset->node_min_height + asset->water_bodies[body].surface_height;
}

}  // namespace kelvane_zoo_state::terrain
