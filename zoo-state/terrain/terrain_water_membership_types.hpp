// The water membership index of one terrain asset: the water region of every vertex and of each quadrant of every
// four-by-four-cell tile, the exact region borders inside mixed tiles, per-region vertex and tile lists and the
// per-vertex water intervals.
//
// It works on the asset's global vertex grid: (u, v) = (x, -z) = (column * s, row * s) metres. Tile (tx, tz)
// spans vertex columns 4tx..4tx+4 and rows 4tz..4tz+4; a partial last tile row or column does not exist.
// Quadrants face 0 larger rows (+v), 1 larger columns (+u), 2 smaller rows, 3 smaller columns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/asset/asset_id.hpp"
#include "engine/ecs/entity.hpp"
#include "game-assets/terrain/terrain_asset_types_and_borrowing_queries.hpp"

namespace kelvane_zoo_state::terrain {

struct WaterRegionMembershipRecord {
    std::uint64_t region = 0;  // the region entity's bits; records are ordered by it
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vertices;  // (column, row), row-major
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tiles;     // (tx, tz), by tz then tx, no repeats

    friend bool operator==(const WaterRegionMembershipRecord&, const WaterRegionMembershipRecord&) = default;
};

// A border segment inside a tile: (ua, va) to (ub, vb), metres.
struct WaterBorderSegment {
    float ua = 0.0F;
    float va = 0.0F;
    float ub = 0.0F;
    float vb = 0.0F;
};

using WaterTileQuadrantRegions = std::array<std::optional<engine::Entity>, 4>;
// Per quadrant, the border shape code read by the water surface presentation.
using WaterTileShapeCodes = std::array<std::uint8_t, 4>;
// List 2q: the border between quadrant q and the tile across q's outer edge; list 2q + 1 (mod 8): the border
// between quadrants q and q + 1.
using WaterTileBorderLists = std::array<std::vector<WaterBorderSegment>, 8>;

struct WaterLevelInterval {
    float low = 0.0F;
    float high = 0.0F;

    friend bool operator==(const WaterLevelInterval&, const WaterLevelInterval&) = default;
};

// Component; the world holds one per terrain asset in use. The tile lists have one entry per tile and the vertex
// lists one per vertex (width * height); only the builders create them, and they check every length.
struct TerrainWaterMembershipIndex {
    std::optional<float> authored_depth_m;
    std::vector<std::optional<engine::Entity>> vertex_regions;
    std::vector<WaterTileQuadrantRegions> tile_quadrants;
    std::vector<WaterRegionMembershipRecord> regions;  // ascending by region, unique
    std::vector<std::optional<WaterTileShapeCodes>> tile_shapes;
    std::vector<WaterTileBorderLists> tile_boundaries;
    std::vector<WaterLevelInterval> vertex_water_intervals;
    std::uint64_t stamp = 0;
    // Ground heights that replace the asset's vertex heights for water presentation, metres.
    std::optional<std::vector<float>> vertex_ground_heights_m;
    engine::AssetId<kelvane_game_assets::terrain::TerrainAsset> terrain_asset;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t build_flag = 0;
};

}  // namespace kelvane_zoo_state::terrain
