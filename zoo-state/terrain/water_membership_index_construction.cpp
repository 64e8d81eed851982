#include "zoo-state/terrain/water_membership_index_construction.hpp"

#include <algorithm>
#include <map>

namespace kelvane_zoo_state::terrain {

namespace {

// Tiles sharing a vertex coordinate: its own, and the one before when it lies on a tile edge.
void touched_tiles(std::uint32_t coordinate, std::uint32_t tiles, std::uint32_t out[2], std::size_t& count) {
    count = 0;
    if (coordinate / 4 < tiles)
        out[count++] = coordinate / 4;
    if (coordinate >= 4 && coordinate % 4 == 0 && coordinate / 4 - 1 < tiles)
        out[count++] = coordinate / 4 - 1;
}

}  // namespace

std::optional<TerrainWaterMembershipIndex> group_water_vertices_by_region(
    engine::AssetId<TerrainAsset> terrain_asset, std::uint32_t width, std::uint32_t height,
    std::vector<std::optional<engine::Entity>> vertex_regions, std::vector<WaterTileQuadrantRegions> tile_quadrants,
    std::uint8_t build_flag) {
    if (width == 0 || height == 0)
        return std::nullopt;
    std::uint32_t tiles_per_row = (width - 1) / 4;
    std::uint32_t tiles_per_column = (height - 1) / 4;
    std::uint64_t tile_count = std::uint64_t{tiles_per_row} * tiles_per_column;
    if (vertex_regions.size() != std::uint64_t{width} * height || tile_quadrants.size() != tile_count)
        return std::nullopt;

    std::map<std::uint64_t, WaterRegionMembershipRecord> records;
    for (std::size_t i = 0; i < vertex_regions.size(); ++i) {
        if (!vertex_regions[i])
            continue;
        std::uint64_t key = vertex_regions[i]->to_bits();
        auto column = static_cast<std::uint32_t>(i % width);
        auto row = static_cast<std::uint32_t>(i / width);
        WaterRegionMembershipRecord& record = records[key];
        record.region = key;
        record.vertices.emplace_back(column, row);
        std::uint32_t txs[2];
        std::uint32_t tzs[2];
        std::size_t tx_count = 0;
        std::size_t tz_count = 0;
        touched_tiles(column, tiles_per_row, txs, tx_count);
        touched_tiles(row, tiles_per_column, tzs, tz_count);
        for (std::size_t a = 0; a < tx_count; ++a)
            for (std::size_t b = 0; b < tz_count; ++b)
                record.tiles.emplace_back(txs[a], tzs[b]);
    }

    TerrainWaterMembershipIndex index;
    index.regions.reserve(records.size());
    for (auto& [key, record] : records) {
        std::sort(record.tiles.begin(), record.tiles.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        record.tiles.erase(std::unique(record.tiles.begin(), record.tiles.end()), record.tiles.end());
        index.regions.push_back(std::move(record));
    }
    index.vertex_regions = std::move(vertex_regions);
    index.tile_quadrants = std::move(tile_quadrants);
    index.tile_shapes.assign(
        tile_count, build_flag != 0 ? std::optional<WaterTileShapeCodes>(WaterTileShapeCodes{}) : std::nullopt);
    index.tile_boundaries.resize(tile_count);
    index.vertex_water_intervals.assign(index.vertex_regions.size(), WaterLevelInterval{-1000.0F, 1000.0F});
    index.terrain_asset = terrain_asset;
    index.width = width;
    index.height = height;
    index.build_flag = build_flag;
    return index;
}

std::optional<TerrainWaterMembershipIndex> apply_water_region_record_update(
    TerrainWaterMembershipIndex rebuilt, const TerrainWaterMembershipIndex& previous) {
    if (rebuilt.terrain_asset != previous.terrain_asset || rebuilt.width != previous.width ||
        rebuilt.height != previous.height)
        return std::nullopt;
    rebuilt.tile_shapes = previous.tile_shapes;
    rebuilt.tile_boundaries = previous.tile_boundaries;
    rebuilt.vertex_water_intervals = previous.vertex_water_intervals;
    rebuilt.stamp = previous.stamp;
    rebuilt.authored_depth_m = previous.authored_depth_m;
    return rebuilt;
}

}  // namespace kelvane_zoo_state::terrain
