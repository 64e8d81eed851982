// Building a fresh water membership index from the per-vertex and per-quadrant region grids, and carrying the
// presentation lists of the previous index over into a rebuilt one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zoo-state/terrain/terrain_water_membership_types.hpp"

namespace kelvane_zoo_state::terrain {

// Groups the vertices by region into sorted records. Nothing when a size does not match the grid.
std::optional<TerrainWaterMembershipIndex> group_water_vertices_by_region(
    engine::AssetId<TerrainAsset> terrain_asset, std::uint32_t width, std::uint32_t height,
    std::vector<std::optional<engine::Entity>> vertex_regions, std::vector<WaterTileQuadrantRegions> tile_quadrants,
    std::uint8_t build_flag);

// The rebuilt index with the previous index's shapes, borders, intervals, stamp and authored depth; nothing when the
// two describe different assets or grids.
std::optional<TerrainWaterMembershipIndex> apply_water_region_record_update(
    TerrainWaterMembershipIndex rebuilt, const TerrainWaterMembershipIndex& previous);

}  // namespace kelvane_zoo_state::terrain
