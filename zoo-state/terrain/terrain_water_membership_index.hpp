// Lookups on a terrain's water membership index (above all, which water region covers a point, exactly at region
// borders), the wet test of a vertex, and the builder steps that replace the index's per-tile and per-vertex lists.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zoo-state/terrain/terrain_chunk_types.hpp"
#include "zoo-state/terrain/terrain_water_membership_types.hpp"

namespace kelvane_zoo_state::terrain {

// The outer value is absent when the index cannot tell; the inner one when no region covers the point.
std::optional<std::optional<engine::Entity>> terrain_water_region_at_world_position(
    const TerrainWaterMembershipIndex& index, float x, float z, const TerrainAsset& asset);

const WaterTileQuadrantRegions* water_membership_tile_quadrants(const TerrainWaterMembershipIndex& index,
                                                                std::uint32_t tx, std::uint32_t tz);

std::optional<WaterTileShapeCodes> water_membership_tile_entry(const TerrainWaterMembershipIndex& index,
                                                               std::uint32_t tx, std::uint32_t tz);

// The nine vertices (column, row) of a tile quadrant: its outer edge (five), one step inside (three), the centre;
// none for a quadrant above 3 or a tile whose vertices do not fit in signed 32 bits.
using TileQuadrantVertices = std::array<std::pair<std::int32_t, std::int32_t>, 9>;
std::optional<TileQuadrantVertices> tile_quadrant_offsets(std::int32_t tx, std::int32_t tz, std::uint32_t quadrant);

std::span<const std::pair<std::uint32_t, std::uint32_t>> water_region_membership_cells(
    const TerrainWaterMembershipIndex& index, std::uint64_t region);

// Square metres: the region's tiles times the area of one tile.
float water_membership_region_area(const TerrainWaterMembershipIndex& index, std::uint64_t region,
                                   const TerrainAsset& asset);

// Whether the vertex is wet at both water levels, by its interval in the index.
bool terrain_vertex_spans_water_level(const TerrainWaterMembershipIndex& index, std::uint32_t column, std::uint32_t row,
                                      float level_a, float level_b, const TerrainAsset& asset);

// The same test against a given interval, without the index's grid test.
bool terrain_vertex_has_water_at_level(WaterLevelInterval interval, std::uint32_t column, std::uint32_t row,
                                       float level_a, float level_b, const TerrainAsset& asset);

// Whether a segment of the list crosses the line from a to p (border ends included, line ends excluded).
bool segment_list_crosses(std::span<const WaterBorderSegment> segments, std::array<float, 2> a, std::array<float, 2> p);

// Builder steps: the index with one list replaced, or nothing (the index discarded) when the list's length is
// wrong.
std::optional<TerrainWaterMembershipIndex> water_region_record_with_tile_entries(
    TerrainWaterMembershipIndex index, std::vector<std::optional<WaterTileShapeCodes>> entries);
std::optional<TerrainWaterMembershipIndex> water_region_record_with_boundary_polylines(
    TerrainWaterMembershipIndex index, std::vector<WaterTileBorderLists> boundaries);
std::optional<TerrainWaterMembershipIndex> water_region_record_with_vertex_water_intervals(
    TerrainWaterMembershipIndex index, std::vector<WaterLevelInterval> intervals);
std::optional<TerrainWaterMembershipIndex> water_region_record_with_vertex_list(TerrainWaterMembershipIndex index,
                                                                                std::vector<float> ground_heights_m);

// Equality of a newly built list with the stored one, so unchanged lists need not be replaced.
bool water_tile_entries_equal(const TerrainWaterMembershipIndex& index,
                              std::span<const std::optional<WaterTileShapeCodes>> entries);
bool water_region_polylines_equal(const TerrainWaterMembershipIndex& index,
                                  std::span<const WaterTileBorderLists> boundaries);

// Tiles per row and per column of the index's grid; a partial last tile does not count.
std::uint32_t water_tiles_per_row(const TerrainWaterMembershipIndex& index);
std::uint32_t water_tiles_per_column(const TerrainWaterMembershipIndex& index);

}  // namespace kelvane_zoo_state::terrain
