// The terrain asset: one classic terrain grid as the zoo reads it. Heights are metres relative to
// `node_min_height`; a vertex's world height is its `height` plus `node_min_height`. The asset always describes
// the terrain as authored: edits made in the game are kept per chunk, outside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_game_assets::terrain {

// One grid vertex.
struct TerrainVertexSample {
    // Authored water height (the lower bound of the vertex's water interval), metres; readers use -1000 when
    // absent.
    std::optional<float> water_low;
    float height = 0.0F;
    std::uint8_t flags = 0;
    // Non-zero: the vertex counts as wet at any water level.
    std::uint8_t always_wet = 0;
    // Non-zero: the vertex never counts as wet (tested after `always_wet`).
    std::uint8_t never_wet = 0;
    // 0 dry; 1 and 2 the two authored water kinds.
    std::uint8_t water_depth_class = 0;
    // Index into the asset's surface materials; the vertex's dominant texture layer.
    std::uint8_t material = 0;
};

struct TerrainSourceWaterBody {
    // Surface height, metres above `node_min_height`.
    float surface_height = 0.0F;
    // Index of the surface material whose water settings the body uses.
    std::uint32_t material = 0;
};

// The water surface a material shows: its two authored texts, the second naming the water effect.
struct TerrainWaterSurfaceDescription {
    std::string name;
    std::string effect;
};

struct TerrainSurfaceMaterial {
    std::string name;
    // Water depths in millimetres: the first (shallow) and the second (deep, used by water kind 2).
    std::optional<std::int32_t> shallow_depth_mm;
    std::optional<std::int32_t> deep_depth_mm;
    std::optional<TerrainWaterSurfaceDescription> water_surface;
};

// Marks in `vertex_water_bodies`.
inline constexpr std::uint32_t vertex_without_water_body = 0;
inline constexpr std::uint32_t vertex_excluded_from_water_bodies = 0xFFFF'FFFFU;

struct TerrainAsset {
    std::uint32_t vertex_count_x = 0;  // vertices per row
    std::uint32_t vertex_count_z = 0;  // rows of vertices
    std::uint32_t chunk_count_x = 0;
    std::uint32_t chunk_count_z = 0;
    float vertex_spacing = 0.0F;  // metres between neighbouring vertices
    float node_min_height = 0.0F;
    // Vertex (column c, row r) is entry r * vertex_count_x + c.
    std::vector<TerrainVertexSample> vertex_samples;
    // One byte per four-by-four-cell slope tile, tile rows in order, (vertex_count_x - 1) / 4 tiles per row:
    // orientation 1 splits each cell along its (0, 0)-(1, 1) diagonal, 0 along (1, 0)-(0, 1).
    std::vector<std::uint8_t> slope_orientations;
    std::vector<TerrainSourceWaterBody> water_bodies;
    // Per vertex, or empty: 0 no body, all ones excluded from authored water, v water body v - 1.
    std::vector<std::uint32_t> vertex_water_bodies;
    std::vector<TerrainSurfaceMaterial> surface_materials;
};

}  // namespace kelvane_game_assets::terrain
