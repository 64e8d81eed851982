// Small terrain assets and chunks built in code.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "zoo-state/terrain/terrain_chunk_types.hpp"

namespace kelvane_zoo_state::terrain::testing {

using kelvane_game_assets::terrain::TerrainSurfaceMaterial;
using AssetVertex = kelvane_game_assets::terrain::TerrainVertexSample;

// A width x height vertex grid with the given spacing, flat at height 0, one slope orientation per tile (all 1),
// one chunk per (chunks_x, chunks_z) division, and one plain material.
inline TerrainAsset make_terrain_asset(std::uint32_t width, std::uint32_t height, float spacing,
                                       std::uint32_t chunks_x = 1, std::uint32_t chunks_z = 1) {
    TerrainAsset asset;
    asset.vertex_count_x = width;
    asset.vertex_count_z = height;
    asset.chunk_count_x = chunks_x;
    asset.chunk_count_z = chunks_z;
    asset.vertex_spacing = spacing;
    asset.vertex_samples.assign(std::size_t{width} * height, AssetVertex{});
    asset.slope_orientations.assign(std::size_t{(width - 1) / 4} * ((height - 1) / 4), 1);
    asset.surface_materials.push_back(TerrainSurfaceMaterial{"grass", std::nullopt, std::nullopt, std::nullopt});
    return asset;
}

inline AssetVertex& vertex_at(TerrainAsset& asset, std::uint32_t column, std::uint32_t row) {
    return asset.vertex_samples[std::size_t{row} * asset.vertex_count_x + column];
}

// Sets every vertex height from its global (column, row).
inline void shape_terrain(TerrainAsset& asset, const std::function<float(std::uint32_t, std::uint32_t)>& height) {
    for (std::uint32_t row = 0; row < asset.vertex_count_z; ++row)
        for (std::uint32_t column = 0; column < asset.vertex_count_x; ++column)
            vertex_at(asset, column, row).height = height(column, row);
}

// The chunk at (sx, sz) of the asset's chunk grid, placed as the terrain hydration places it.
inline TerrainChunk make_chunk(const TerrainAsset& asset, std::int32_t sx, std::int32_t sz) {
    std::uint32_t cells = (asset.vertex_count_x - 1) / asset.chunk_count_x;
    TerrainChunk chunk;
    chunk.source_coord = {sx, sz};
    chunk.chunk_coord = {sx, -(sz + 1)};
    chunk.vertex_spacing_m = asset.vertex_spacing;
    chunk.vertices_per_side = static_cast<std::uint16_t>(cells + 1);
    float span = static_cast<float>(cells) * asset.vertex_spacing;
    chunk.origin_x = static_cast<float>(sx) * span;
    chunk.origin_z = -static_cast<float>(sz + 1) * span;
    return chunk;
}

// An overlay of c x c vertices: flat at `height_cm`, dry, layer 0 painted fully.
inline EditedTerrainSamples make_edited_samples(std::uint16_t c, std::int16_t height_cm) {
    std::size_t n = std::size_t{c} * c;
    EditedTerrainSamples edited;
    edited.heights_cm.assign(n, height_cm);
    edited.texture_weights.assign(n * terrain_texture_layers, 0);
    for (std::size_t i = 0; i < n; ++i)
        edited.texture_weights[i * terrain_texture_layers] = 255;
    edited.flags.assign(n, 0);
    edited.water_kinds.assign(n, 0);
    edited.materials.assign(n, 0);
    edited.water_heights_cm.assign(n, height_cm);
    edited.water_memberships.assign(n, TerrainVertexWaterMembership::no_body());
    return edited;
}

}  // namespace kelvane_zoo_state::terrain::testing
