#include "zoo-state/terrain/terrain_chunk_sampling.hpp"

#include <cmath>
#include <limits>

namespace kelvane_zoo_state::terrain {

namespace {

template <class Int>
Int saturating_cast(float value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (value >= static_cast<float>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// a * b + c in 32 bits, none on overflow.
std::optional<std::uint32_t> checked_mul_add(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint64_t value = std::uint64_t{a} * b + c;
    if (value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::array<float, 3> normalized_or_zero(float x, float y, float z) {
    float reciprocal = 1.0F / std::sqrt(x * x + y * y + z * z);
    if (!(std::isfinite(reciprocal) && reciprocal > 0.0F))
        return {0.0F, 0.0F, 0.0F};
    return {x * reciprocal, y * reciprocal, z * reciprocal};
}

}  // namespace

std::int32_t saturating_f32_to_i32(float value) {
    return saturating_cast<std::int32_t>(value);
}
std::uint32_t saturating_f32_to_u32(float value) {
    return saturating_cast<std::uint32_t>(value);
}
std::uint64_t saturating_f32_to_u64(float value) {
    return saturating_cast<std::uint64_t>(value);
}

std::optional<engine::Entity> find_terrain_chunk_at_world_position(const TerrainIndex& index, float x, float z) {
    if (!std::isfinite(x) || !std::isfinite(z) || !(index.span_m > 0.0F))
        return std::nullopt;
    TerrainGridCoord key{saturating_f32_to_i32(std::floor((x - index.origin_x) / index.span_m)),
                         saturating_f32_to_i32(std::floor((z - index.origin_z) / index.span_m))};
    auto found = index.chunks.find(key);
    if (found == index.chunks.end())
        return std::nullopt;
    return found->second;
}

std::optional<TerrainCellCoord> terrain_chunk_cell_at_world_position(const TerrainChunk& chunk, float x, float z) {
    std::uint32_t c = chunk.vertices_per_side;
    if (c == 0)
        return std::nullopt;
    float spacing = chunk.vertex_spacing_m;
    float fx = (x - chunk.origin_x) / spacing;
    float fz = (z - chunk.origin_z) / spacing;
    if (!std::isfinite(fx) || !std::isfinite(fz) || !(spacing > 0.0F))
        return std::nullopt;
    auto last = static_cast<float>(c - 1);
    if (!(fx >= 0.0F && fx <= last && fz >= 0.0F && fz <= last))
        return std::nullopt;
    // For a chunk of one vertex the limit wraps and so does not apply.
    std::uint32_t limit = c - 2U;
    std::uint32_t column = std::min(saturating_f32_to_u32(std::floor(fx)), limit);
    std::uint32_t row = std::min(saturating_f32_to_u32(std::floor(fz)), limit);
    return TerrainCellCoord{column, row};
}

std::optional<std::uint64_t> terrain_asset_vertex_index(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                        std::uint32_t column, std::uint32_t row) {
    std::int64_t c = chunk.vertices_per_side;
    if (column >= c || row >= c || chunk.source_coord.x < 0 || chunk.source_coord.z < 0)
        return std::nullopt;
    std::int64_t w = c - 1;
    std::int64_t global_column = chunk.source_coord.x * w + column;
    std::int64_t global_row = w * (std::int64_t{chunk.source_coord.z} + 1) - row;
    if (global_column >= asset.vertex_count_x || global_row >= asset.vertex_count_z)
        return std::nullopt;
    return static_cast<std::uint64_t>(global_row) * asset.vertex_count_x + static_cast<std::uint64_t>(global_column);
}

const TerrainAssetVertex* terrain_asset_vertex_record(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                      std::uint32_t column, std::uint32_t row) {
    auto index = terrain_asset_vertex_index(chunk, asset, column, row);
    if (!index || *index >= asset.vertex_samples.size())
        return nullptr;
    return &asset.vertex_samples[*index];
}

std::optional<std::uint32_t> terrain_cell_slope_tile_index(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                           std::uint32_t column, std::uint32_t row) {
    std::uint32_t c = chunk.vertices_per_side;
    if (c == 0 || chunk.source_coord.x < 0 || chunk.source_coord.z < 0 || asset.vertex_count_x == 0)
        return std::nullopt;
    std::uint32_t w = c - 1;
    if (row >= w)
        return std::nullopt;
    auto global_column = checked_mul_add(static_cast<std::uint32_t>(chunk.source_coord.x), w, column);
    auto global_row = checked_mul_add(static_cast<std::uint32_t>(chunk.source_coord.z), w, w - 1 - row);
    if (!global_column || !global_row)
        return std::nullopt;
    std::uint32_t tiles_per_row = (asset.vertex_count_x - 1) / 4;
    return checked_mul_add(tiles_per_row, *global_row / 4, *global_column / 4);
}

std::optional<std::uint8_t> terrain_cell_slope_orientation(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                           std::uint32_t column, std::uint32_t row) {
    auto tile = terrain_cell_slope_tile_index(chunk, asset, column, row);
    if (!tile || *tile >= asset.slope_orientations.size())
        return std::nullopt;
    return static_cast<std::uint8_t>(asset.slope_orientations[*tile] ^ 1U);
}

TerrainCellSurface interpolate_terrain_cell(float h00, float h10, float h01, float h11, float spacing, float fx,
                                            float fz, std::uint8_t split) {
    float s = spacing;
    if (split != 0) {
        // Diagonal from corner (1, 0) to corner (0, 1).
        if (fx + fz <= 1.0F)
            return {h00 + (h10 - h00) * fx + (h01 - h00) * fz, normalized_or_zero(h00 - h10, s, h00 - h01)};
        return {h11 + (h01 - h11) * (1.0F - fx) + (h10 - h11) * (1.0F - fz),
                normalized_or_zero(h01 - h11, s, h10 - h11)};
    }
    // Diagonal from corner (0, 0) to corner (1, 1).
    if (fz >= fx)
        return {h00 + (h01 - h00) * fz + (h11 - h01) * fx, normalized_or_zero(h01 - h11, s, h00 - h01)};
    return {h00 + (h10 - h00) * fx + (h11 - h10) * fz, normalized_or_zero(h00 - h10, s, h10 - h11)};
}

std::optional<std::uint8_t> dominant_texture_layer(std::span<const std::uint8_t> weights, std::uint64_t vertex) {
    if (vertex >= weights.size() / terrain_texture_layers)
        return std::nullopt;
    auto first = weights.subspan(vertex * terrain_texture_layers, terrain_texture_layers);
    std::uint8_t best = 0;
    for (std::uint8_t layer = 1; layer < terrain_texture_layers; ++layer)
        if (first[layer] > first[best])
            best = layer;
    return best;
}

std::optional<float> authored_vertex_water_height(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                  std::uint32_t column, std::uint32_t row, float ground_height) {
    auto index = terrain_asset_vertex_index(chunk, asset, column, row);
    if (!index || *index >= asset.vertex_samples.size())
        return std::nullopt;
    const TerrainAssetVertex& vertex = asset.vertex_samples[*index];
    if (vertex.water_depth_class == 0)
        return std::nullopt;
    if (*index < asset.vertex_water_bodies.size()) {
        std::uint32_t entry = asset.vertex_water_bodies[*index];
        if (entry != kelvane_game_assets::terrain::vertex_without_water_body &&
            entry != kelvane_game_assets::terrain::vertex_excluded_from_water_bodies) {
            if (entry - 1 >= asset.water_bodies.size())
                return std::nullopt;
            return asset.node_min_height + asset.water_bodies[entry - 1].surface_height;
        }
    }
    if (vertex.material >= asset.surface_materials.size())
        return std::nullopt;
    const auto& material = asset.surface_materials[vertex.material];
    std::optional<std::int32_t> depth_mm = material.shallow_depth_mm;
    if (vertex.water_depth_class == 2 && material.deep_depth_mm)
        depth_mm = material.deep_depth_mm;
    if (!depth_mm)
        return std::nullopt;
    return static_cast<float>(*depth_mm) * 0.001F + ground_height;
}

std::optional<float> terrain_chunk_corner_height(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                 const EditedTerrainSamples* edited, std::uint32_t column,
                                                 std::uint32_t row) {
    std::uint64_t local = std::uint64_t{row} * chunk.vertices_per_side + column;
    if (edited != nullptr && local < edited->heights_cm.size())
        return static_cast<float>(edited->heights_cm[local]) / 100.0F;
    const TerrainAssetVertex* vertex = terrain_asset_vertex_record(chunk, asset, column, row);
    if (vertex == nullptr)
        return std::nullopt;
    return asset.node_min_height + vertex->height;
}

std::optional<TerrainSurfaceSample> sample_terrain_chunk_surface(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                                 const EditedTerrainSamples* edited, float x, float z) {
    auto cell = terrain_chunk_cell_at_world_position(chunk, x, z);
    if (!cell)
        return std::nullopt;
    std::uint32_t c = chunk.vertices_per_side;
    std::uint32_t L = cell->column;
    std::uint32_t M = cell->row;
    if (L + 1 >= c || M + 1 >= c)
        return std::nullopt;
    auto h00 = terrain_chunk_corner_height(chunk, asset, edited, L, M);
    auto h10 = terrain_chunk_corner_height(chunk, asset, edited, L + 1, M);
    auto h01 = terrain_chunk_corner_height(chunk, asset, edited, L, M + 1);
    auto h11 = terrain_chunk_corner_height(chunk, asset, edited, L + 1, M + 1);
    if (!h00 || !h10 || !h01 || !h11)
        return std::nullopt;
    auto split = terrain_cell_slope_orientation(chunk, asset, L, M);
    if (!split)
        return std::nullopt;
    float fx = (x - chunk.origin_x) / chunk.vertex_spacing_m - static_cast<float>(L);
    float fz = (z - chunk.origin_z) / chunk.vertex_spacing_m - static_cast<float>(M);
    TerrainCellSurface ground =
        interpolate_terrain_cell(*h00, *h10, *h01, *h11, chunk.vertex_spacing_m, fx, fz, *split);

    // The nearest vertex gives texture and water; an exact half goes to the higher index.
    std::uint32_t column = fx < 0.5F ? L : L + 1;
    std::uint32_t row = fz < 0.5F ? M : M + 1;
    const TerrainAssetVertex* vertex = terrain_asset_vertex_record(chunk, asset, column, row);
    if (vertex == nullptr)
        return std::nullopt;
    std::uint64_t local = std::uint64_t{row} * c + column;

    TerrainSurfaceSample sample;
    sample.ground_height = ground.height;
    sample.normal = ground.normal;
    sample.texture_layer = vertex->material;
    if (edited != nullptr) {
        if (auto layer = dominant_texture_layer(edited->texture_weights, local))
            sample.texture_layer = *layer;
        if (local >= edited->water_kinds.size() || local >= edited->water_heights_cm.size())
            return std::nullopt;
        if (edited->water_kinds[local] != 0) {
            sample.water_height = static_cast<float>(edited->water_heights_cm[local]) / 100.0F;
            sample.has_water = sample.water_height > sample.ground_height ? 1 : 0;
        }
    } else if (auto water = authored_vertex_water_height(chunk, asset, column, row, ground.height)) {
        sample.has_water = 1;
        sample.water_height = *water;
    }
    return sample;
}

}  // namespace kelvane_zoo_state::terrain
