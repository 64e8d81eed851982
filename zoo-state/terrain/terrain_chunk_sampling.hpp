// The questions every system asks of the terrain: which chunk lies under a world position, which cell of it, and
// what the ground is like there (height, slope normal, texture layer, water). Pure functions of their inputs; they
// allocate nothing and report every failure as an absent result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/ecs/entity.hpp"
#include "zoo-state/terrain/terrain_chunk_types.hpp"

namespace kelvane_zoo_state::terrain {

using TerrainAssetVertex = kelvane_game_assets::terrain::TerrainVertexSample;

struct TerrainCellCoord {
    std::uint32_t column = 0;
    std::uint32_t row = 0;

    friend bool operator==(const TerrainCellCoord&, const TerrainCellCoord&) = default;
};

struct TerrainCellSurface {
    float height = 0.0F;
    std::array<float, 3> normal{};
};

// The chunk entity whose key covers (x, z).
std::optional<engine::Entity> find_terrain_chunk_at_world_position(const TerrainIndex& index, float x, float z);

// The cell of the chunk under (x, z); a position on the chunk's far edge belongs to the last cell.
std::optional<TerrainCellCoord> terrain_chunk_cell_at_world_position(const TerrainChunk& chunk, float x, float z);

// Interpolated ground, normal, nearest vertex's texture layer and water at (x, z). `edited` is the chunk's own
// overlay, when it has one.
std::optional<TerrainSurfaceSample> sample_terrain_chunk_surface(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                                 const EditedTerrainSamples* edited, float x, float z);

// Global vertex index of the chunk's local vertex, not checked against the vertex count.
std::optional<std::uint64_t> terrain_asset_vertex_index(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                        std::uint32_t column, std::uint32_t row);

// The asset vertex behind the chunk's local vertex.
const TerrainAssetVertex* terrain_asset_vertex_record(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                      std::uint32_t column, std::uint32_t row);

// Index of the slope tile holding the chunk's local cell in the asset's orientation list, not checked against its
// length.
std::optional<std::uint32_t> terrain_cell_slope_tile_index(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                           std::uint32_t column, std::uint32_t row);

// The cell's orientation byte XOR 1: 0 splits the cell along its (0, 0)-(1, 1) diagonal, anything else along
// (1, 0)-(0, 1).
std::optional<std::uint8_t> terrain_cell_slope_orientation(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                           std::uint32_t column, std::uint32_t row);

// Height and unit normal at fractions (fx, fz) of a cell split into two triangles by `split`.
TerrainCellSurface interpolate_terrain_cell(float h00, float h10, float h01, float h11, float spacing, float fx,
                                            float fz, std::uint8_t split);

// First of the vertex's 16 weights holding the greatest weight.
std::optional<std::uint8_t> dominant_texture_layer(std::span<const std::uint8_t> weights, std::uint64_t vertex);

// Authored water surface height of an unedited vertex, metres.
std::optional<float> authored_vertex_water_height(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                  std::uint32_t column, std::uint32_t row, float ground_height);

// Corner height of a local vertex, metres: the edited height when the overlay holds it, else the asset's.
std::optional<float> terrain_chunk_corner_height(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                 const EditedTerrainSamples* edited, std::uint32_t column,
                                                 std::uint32_t row);

// Float to integer conversions that saturate at the type's limits and turn a value that is not a number into 0.
std::int32_t saturating_f32_to_i32(float value);
std::uint32_t saturating_f32_to_u32(float value);
std::uint64_t saturating_f32_to_u64(float value);

}  // namespace kelvane_zoo_state::terrain
