// Whole-vertex reads, cell summaries and the ground and water material under a point. Each read takes a chunk's
// values from its edited samples when it has them and from the terrain asset otherwise, so edited and authored
// terrain look the same to the rest of the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game-data/stable_id/stable_id.hpp"
#include "zoo-state/terrain/terrain_chunk_sampling.hpp"
#include "zoo-state/terrain/terrain_chunk_types.hpp"

namespace kelvane_zoo_state::terrain {

using kelvane_game_data::stable_id::StableId;

struct TerrainCellSummary {
    std::int32_t average_height_cm = 0;  // mean of the four corners, truncated toward zero
    bool all_water = false;
    // The smaller up-component of the cell's two unit triangle normals: 1 for level ground.
    float flatness = 0.0F;
};

struct TerrainWaterMaterialKeys {
    StableId water_key;    // of "<material name>/water/<water kind>"
    StableId surface_key;  // of the water effect text of the material's water surface
    std::uint16_t water_kind = 0;
    std::uint8_t material = 0;
};

struct TerrainSurfaceMaterialSample {
    TerrainSurfaceSample surface;
    std::optional<TerrainWaterMaterialKeys> water_material;
    StableId ground_material_key;
    std::uint8_t ground_layer = 0;
    std::uint8_t ground_layer_weight = 0;  // 255 when the base material is used
};

// The water body class of an asset vertex.
struct AuthoredVertexWaterBody {
    enum class Kind { WithNoData, Body, None, Invalid };
    Kind kind = Kind::None;
    std::uint32_t body = 0;
};

std::optional<TerrainVertexSample> read_terrain_vertex_sample(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                              const EditedTerrainSamples* edited, std::uint32_t column,
                                                              std::uint32_t row);

AuthoredVertexWaterBody authored_vertex_water_body(const TerrainAsset& asset, std::uint64_t global_vertex);

std::optional<TerrainCellSummary> summarize_terrain_cell(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                         const EditedTerrainSamples* edited, std::uint32_t column,
                                                         std::uint32_t row);

// Corners in metres, in the order (0, 0), (1, 0), (0, 1), (1, 1) of the cell.
std::optional<float> terrain_cell_flatness(float h00, float h10, float h01, float h11, float spacing,
                                           std::uint8_t split);

std::optional<std::array<float, 3>> terrain_cell_average_normal(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                                const EditedTerrainSamples* edited,
                                                                std::uint32_t column, std::uint32_t row);

std::optional<TerrainSurfaceMaterialSample> sample_terrain_surface_material(const TerrainChunk& chunk,
                                                                            const TerrainAsset& asset,
                                                                            const EditedTerrainSamples* edited, float x,
                                                                            float z);

TerrainWaterMaterialKeys terrain_water_material_keys(
    const kelvane_game_assets::terrain::TerrainSurfaceMaterial& material, std::uint16_t water_kind,
    std::uint8_t material_index);

// A vertex's sample derived from the terrain asset alone, as for a chunk without edited samples.
std::optional<TerrainVertexSample> read_asset_terrain_vertex_sample(const TerrainChunk& chunk,
                                                                    const TerrainAsset& asset, std::uint32_t column,
                                                                    std::uint32_t row);

}  // namespace kelvane_zoo_state::terrain
