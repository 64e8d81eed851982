#include "zoo-state/terrain/terrain_water_membership_index.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/ecs/world.hpp"

namespace kelvane_zoo_state::terrain {

namespace {

constexpr float water_level_tolerance = 0.0005F;
constexpr float no_authored_water_height = -1000.0F;

// Tile offsets across each quadrant's outer edge.
constexpr std::array<std::array<std::int64_t, 2>, 4> across_edge{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};

float cross(std::array<float, 2> a, std::array<float, 2> b) {
    return a[0] * b[1] - a[1] * b[0];
}

bool within(float value, WaterLevelInterval interval) {
    return value >= interval.low && value <= interval.high;
}

// The quadrant-region entry of a tile that lies inside the grid, or none.
const WaterTileQuadrantRegions* tile_at(const TerrainWaterMembershipIndex& index, std::int64_t tx, std::int64_t tz) {
    if (tx < 0 || tz < 0 || tx >= water_tiles_per_row(index) || tz >= water_tiles_per_column(index))
        return nullptr;
    std::size_t tile = static_cast<std::size_t>(tz) * water_tiles_per_row(index) + static_cast<std::size_t>(tx);
    if (tile >= index.tile_quadrants.size())
        engine::fatal("the water membership index holds one quadrant entry per tile");
    return &index.tile_quadrants[tile];
}

const WaterTileBorderLists& tile_boundaries_checked(const TerrainWaterMembershipIndex& index, std::size_t tile) {
    if (tile >= index.tile_boundaries.size() || tile >= index.tile_shapes.size())
        engine::fatal("the water membership index holds one boundary and shape entry per tile");
    return index.tile_boundaries[tile];
}

}  // namespace

std::uint32_t water_tiles_per_row(const TerrainWaterMembershipIndex& index) {
    return index.width == 0 ? 0 : (index.width - 1) / 4;
}

std::uint32_t water_tiles_per_column(const TerrainWaterMembershipIndex& index) {
    return index.height == 0 ? 0 : (index.height - 1) / 4;
}

bool segment_list_crosses(std::span<const WaterBorderSegment> segments, std::array<float, 2> a,
                          std::array<float, 2> p) {
    std::array<float, 2> d{p[0] - a[0], p[1] - a[1]};
    for (const WaterBorderSegment& segment : segments) {
        std::array<float, 2> e{segment.ub - segment.ua, segment.vb - segment.va};
        std::array<float, 2> w{segment.ua - a[0], segment.va - a[1]};
        float den = cross(d, e);
        if (std::fabs(den) < 0.0001F)
            continue;
        float mu = cross(w, d) / den;
        float lambda = cross(w, e) / den;
        if (mu >= 0.0F && mu <= 1.0F && lambda > 0.0F && lambda < 1.0F)
            return true;
    }
    return false;
}

std::optional<std::optional<engine::Entity>> terrain_water_region_at_world_position(
    const TerrainWaterMembershipIndex& index, float x, float z, const TerrainAsset& asset) {
    using Answer = std::optional<std::optional<engine::Entity>>;
    const Answer no_region{std::optional<engine::Entity>{}};
    float s = asset.vertex_spacing;
    float gu = x / s;
    float gv = -z / s;
    if (!std::isfinite(gu) || !std::isfinite(gv) || gu < 0.0F || gv < 0.0F ||
        gu >= static_cast<float>(index.width) - 1.0F || gv >= static_cast<float>(index.height) - 1.0F)
        return no_region;
    auto column = static_cast<std::uint32_t>(gu);
    auto row = static_cast<std::uint32_t>(gv);
    std::uint32_t tx = column / 4;
    std::uint32_t tz = row / 4;
    const WaterTileQuadrantRegions* keys_entry = tile_at(index, tx, tz);
    if (keys_entry == nullptr)
        return std::nullopt;
    const WaterTileQuadrantRegions& keys = *keys_entry;
    float du = gu - static_cast<float>(4 * tx + 2);
    float dv = gv - static_cast<float>(4 * tz + 2);

    std::uint32_t q = du > dv ? (du > -dv ? 1 : 2) : (du > -dv ? 0 : 3);
    auto key = [&](std::uint32_t quadrant) { return keys[quadrant % 4]; };
    if (key(q + 3) == key(q) && key(q + 1) == key(q)) {
        const WaterTileQuadrantRegions* across =
            tile_at(index, std::int64_t{tx} + across_edge[q][0], std::int64_t{tz} + across_edge[q][1]);
        if (across == nullptr || (*across)[(q + 2) % 4] == key(q))
            return Answer{key(q)};
    }

    std::size_t tile = std::size_t{tz} * water_tiles_per_row(index) + tx;
    const WaterTileBorderLists& lists = tile_boundaries_checked(index, tile);
    if (!index.tile_shapes[tile])
        return std::nullopt;
    std::uint32_t r = 1;
    if (dv > std::fabs(du))
        r = 0;
    else if (dv <= -std::fabs(du))
        r = 2;
    else if (du <= std::fabs(dv))
        r = 3;

    std::array<float, 2> p{x, -z};
    float ox = static_cast<float>(4 * tx) * s;
    float oz = static_cast<float>(4 * tz) * s;
    float l = 4.0F * s;
    std::array<float, 2> centre{ox + 2.0F * s, oz + 2.0F * s};
    if (segment_list_crosses(lists[2 * r], centre, p)) {
        const WaterTileQuadrantRegions* across =
            tile_at(index, std::int64_t{tx} + across_edge[r][0], std::int64_t{tz} + across_edge[r][1]);
        if (across == nullptr)
            return Answer{key(q)};
        return Answer{(*across)[(r + 2) % 4]};
    }
    constexpr std::array<std::array<float, 2>, 4> first_corner{{{1, 1}, {1, 0}, {0, 0}, {0, 1}}};
    constexpr std::array<std::array<float, 2>, 4> second_corner{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    std::array<float, 2> k1{ox + first_corner[r][0] * l, oz + first_corner[r][1] * l};
    if (segment_list_crosses(lists[(2 * r + 7) % 8], k1, p))
        return Answer{key(r + 3)};
    std::array<float, 2> k2{ox + second_corner[r][0] * l, oz + second_corner[r][1] * l};
    if (segment_list_crosses(lists[2 * r + 1], k2, p))
        return Answer{key(r + 1)};
    return Answer{key(r)};
}

const WaterTileQuadrantRegions* water_membership_tile_quadrants(const TerrainWaterMembershipIndex& index,
                                                                std::uint32_t tx, std::uint32_t tz) {
    return tile_at(index, tx, tz);
}

std::optional<WaterTileShapeCodes> water_membership_tile_entry(const TerrainWaterMembershipIndex& index,
                                                               std::uint32_t tx, std::uint32_t tz) {
    if (tile_at(index, tx, tz) == nullptr)
        return std::nullopt;
    std::size_t tile = std::size_t{tz} * water_tiles_per_row(index) + tx;
    tile_boundaries_checked(index, tile);
    return index.tile_shapes[tile];
}

std::optional<TileQuadrantVertices> tile_quadrant_offsets(std::int32_t tx, std::int32_t tz, std::uint32_t quadrant) {
    if (quadrant > 3)
        return std::nullopt;
    // Every vertex lies within 4t to 4t + 4 on each axis; a tile beyond the signed 32-bit range has none.
    auto fits = [](std::int32_t t) {
        std::int64_t base = 4 * std::int64_t{t};
        return base >= std::numeric_limits<std::int32_t>::min() && base + 4 <= std::numeric_limits<std::int32_t>::max();
    };
    if (!fits(tx) || !fits(tz))
        return std::nullopt;
    std::int32_t bx = 4 * tx;
    std::int32_t bz = 4 * tz;
    TileQuadrantVertices v;
    for (std::int32_t k = 0; k <= 4; ++k) {
        switch (quadrant) {
            case 0:
                v[k] = {bx + k, bz + 4};
                break;
            case 1:
                v[k] = {bx + 4, bz + k};
                break;
            case 2:
                v[k] = {bx + k, bz};
                break;
            default:
                v[k] = {bx, bz + k};
                break;
        }
    }
    for (std::int32_t k = 1; k <= 3; ++k) {
        switch (quadrant) {
            case 0:
                v[4 + k] = {bx + k, bz + 3};
                break;
            case 1:
                v[4 + k] = {bx + 3, bz + k};
                break;
            case 2:
                v[4 + k] = {bx + k, bz + 1};
                break;
            default:
                v[4 + k] = {bx + 1, bz + k};
                break;
        }
    }
    v[8] = {bx + 2, bz + 2};
    return v;
}

std::span<const std::pair<std::uint32_t, std::uint32_t>> water_region_membership_cells(
    const TerrainWaterMembershipIndex& index, std::uint64_t region) {
    auto found =
        std::lower_bound(index.regions.begin(), index.regions.end(), region,
                         [](const WaterRegionMembershipRecord& r, std::uint64_t key) { return r.region < key; });
    if (found == index.regions.end() || found->region != region)
        return {};
    return found->vertices;
}

float water_membership_region_area(const TerrainWaterMembershipIndex& index, std::uint64_t region,
                                   const TerrainAsset& asset) {
    auto found =
        std::lower_bound(index.regions.begin(), index.regions.end(), region,
                         [](const WaterRegionMembershipRecord& r, std::uint64_t key) { return r.region < key; });
    if (found == index.regions.end() || found->region != region)
        return 0.0F;
    float tile_edge = 4.0F * asset.vertex_spacing;
    return static_cast<float>(found->tiles.size()) * tile_edge * tile_edge;
}

bool terrain_vertex_has_water_at_level(WaterLevelInterval interval, std::uint32_t column, std::uint32_t row,
                                       float level_a, float level_b, const TerrainAsset& asset) {
    if (column >= asset.vertex_count_x || row >= asset.vertex_count_z)
        return false;
    std::uint64_t vertex_index = std::uint64_t{row} * asset.vertex_count_x + column;
    if (vertex_index >= asset.vertex_samples.size())
        return false;
    const auto& vertex = asset.vertex_samples[vertex_index];
    if (vertex.always_wet != 0)
        return true;
    if (vertex.never_wet != 0)
        return false;
    float authored = vertex.water_low.value_or(no_authored_water_height);
    // A value that is not a number gives way to the other operand.
    float m = std::fmax(interval.low, authored);
    if (m == asset.node_min_height)
        return interval.high >= level_a + water_level_tolerance && interval.high >= level_b + water_level_tolerance;
    return within(level_a - water_level_tolerance, interval) && within(level_a + water_level_tolerance, interval) &&
           within(level_b - water_level_tolerance, interval) && within(level_b + water_level_tolerance, interval);
}

bool terrain_vertex_spans_water_level(const TerrainWaterMembershipIndex& index, std::uint32_t column, std::uint32_t row,
                                      float level_a, float level_b, const TerrainAsset& asset) {
    if (column >= index.width || row >= index.height)
        return false;
    std::uint64_t vertex_index = std::uint64_t{row} * index.width + column;
    if (vertex_index >= index.vertex_water_intervals.size())
        engine::fatal("the water membership index holds one water interval per vertex");
    return terrain_vertex_has_water_at_level(index.vertex_water_intervals[vertex_index], column, row, level_a, level_b,
                                             asset);
}

std::optional<TerrainWaterMembershipIndex> water_region_record_with_tile_entries(
    TerrainWaterMembershipIndex index, std::vector<std::optional<WaterTileShapeCodes>> entries) {
    if (entries.size() != index.tile_quadrants.size())
        return std::nullopt;
    index.tile_shapes = std::move(entries);
    return index;
}

std::optional<TerrainWaterMembershipIndex> water_region_record_with_boundary_polylines(
    TerrainWaterMembershipIndex index, std::vector<WaterTileBorderLists> boundaries) {
    if (boundaries.size() != index.tile_quadrants.size())
        return std::nullopt;
    index.tile_boundaries = std::move(boundaries);
    return index;
}

std::optional<TerrainWaterMembershipIndex> water_region_record_with_vertex_water_intervals(
    TerrainWaterMembershipIndex index, std::vector<WaterLevelInterval> intervals) {
    if (intervals.size() != index.vertex_regions.size())
        return std::nullopt;
    index.vertex_water_intervals = std::move(intervals);
    return index;
}

std::optional<TerrainWaterMembershipIndex> water_region_record_with_vertex_list(TerrainWaterMembershipIndex index,
                                                                                std::vector<float> ground_heights_m) {
    if (ground_heights_m.size() != index.vertex_regions.size())
        return std::nullopt;
    index.vertex_ground_heights_m = std::move(ground_heights_m);
    return index;
}

bool water_tile_entries_equal(const TerrainWaterMembershipIndex& index,
                              std::span<const std::optional<WaterTileShapeCodes>> entries) {
    return std::equal(index.tile_shapes.begin(), index.tile_shapes.end(), entries.begin(), entries.end());
}

bool water_region_polylines_equal(const TerrainWaterMembershipIndex& index,
                                  std::span<const WaterTileBorderLists> boundaries) {
    auto same_segment = [](const WaterBorderSegment& a, const WaterBorderSegment& b) {
        return a.ua == b.ua && a.va == b.va && a.ub == b.ub && a.vb == b.vb;
    };
    auto same_tile = [&](const WaterTileBorderLists& a, const WaterTileBorderLists& b) {
        for (std::size_t list = 0; list < a.size(); ++list)
            if (!std::equal(a[list].begin(), a[list].end(), b[list].begin(), b[list].end(), same_segment))
                return false;
        return true;
    };
    return std::equal(index.tile_boundaries.begin(), index.tile_boundaries.end(), boundaries.begin(), boundaries.end(),
                      same_tile);
}

}  // namespace kelvane_zoo_state::terrain
