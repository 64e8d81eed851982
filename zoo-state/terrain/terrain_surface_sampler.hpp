// The read-only system parameter through which systems outside the terrain code ask terrain questions without
// knowing how chunks, assets, edits and water regions are stored, and the question animals and staff ask through
// it: is a point dry land or under water?
#pragma once

#include <optional>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "zoo-state/terrain/terrain_chunk_types.hpp"
#include "zoo-state/terrain/terrain_water_membership_types.hpp"
#include "zoo-state/terrain/terrain_water_regions.hpp"

namespace kelvane_zoo_state::terrain {

using TerrainChunkQuery = engine::Query<const TerrainChunk&, engine::Opt<const EditedTerrainSamples&>>;
using TerrainWaterMembershipIndexQuery = engine::Query<const TerrainWaterMembershipIndex&>;

// The resources are optional so that systems using the sampler keep running (and get no answer) while no world's
// terrain is installed.
struct TerrainSurfaceSampler
    : engine::ParamBundle<engine::OptRes<TerrainIndex>, engine::OptRes<engine::Assets<TerrainAsset>>, TerrainChunkQuery,
                          TerrainWaterMembershipIndexQuery, TerrainWaterRegionQuery> {
    using ParamBundle::ParamBundle;

    const TerrainIndex* index() { return get<0>() ? &*get<0>() : nullptr; }
    const engine::Assets<TerrainAsset>* assets() { return get<1>() ? &*get<1>() : nullptr; }
    const TerrainChunkQuery& chunks() { return get<2>(); }
    const TerrainWaterMembershipIndexQuery& membership_indexes() { return get<3>(); }
    const TerrainWaterRegionQuery& water_regions() { return get<4>(); }
};

// True on dry land or ground at or above its water region's surface, false under water, absent when the data to
// decide is missing.
std::optional<bool> terrain_point_is_above_water(TerrainSurfaceSampler& sampler, float x, float z);

}  // namespace kelvane_zoo_state::terrain
