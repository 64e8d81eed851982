// Ground sampling at scattered points of a 257 x 257 vertex terrain cut into 16 x 16 chunks: the chunk index lookup
// and surface sample every system uses (chunk under the point, cell, interpolated height and normal, texture layer,
// authored water), beside a plain loop that interpolates the same triangles from a flat row-major height array.
// Both return the same heights.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "zoo-state/terrain/terrain_chunk_sampling.hpp"

namespace {

using namespace kelvane_zoo_state::terrain;

constexpr std::uint32_t vertices = 257;
constexpr std::uint32_t cells_per_chunk = 16;
constexpr std::uint32_t chunks = (vertices - 1) / cells_per_chunk;
constexpr float spacing = 1.0F;

struct Scene {
    TerrainAsset asset;
    TerrainIndex index;
    std::vector<TerrainChunk> chunk_components;  // indexed by entity index
    std::vector<std::pair<float, float>> points;
};

Scene make_scene() {
    Scene scene;
    TerrainAsset& asset = scene.asset;
    asset.vertex_count_x = vertices;
    asset.vertex_count_z = vertices;
    asset.chunk_count_x = chunks;
    asset.chunk_count_z = chunks;
    asset.vertex_spacing = spacing;
    asset.vertex_samples.resize(std::size_t{vertices} * vertices);
    for (std::uint32_t row = 0; row < vertices; ++row)
        for (std::uint32_t column = 0; column < vertices; ++column)
            asset.vertex_samples[std::size_t{row} * vertices + column].height =
                3.0F * std::sin(static_cast<float>(column) * 0.05F) + 2.0F * std::cos(static_cast<float>(row) * 0.07F);
    std::size_t tiles = std::size_t{(vertices - 1) / 4} * ((vertices - 1) / 4);
    for (std::size_t tile = 0; tile < tiles; ++tile)
        asset.slope_orientations.push_back(static_cast<std::uint8_t>(tile % 3 == 0 ? 0 : 1));
    asset.surface_materials.push_back({"grass", {}, {}, {}});

    scene.index.span_m = static_cast<float>(cells_per_chunk) * spacing;
    for (std::int32_t sz = 0; sz < static_cast<std::int32_t>(chunks); ++sz) {
        for (std::int32_t sx = 0; sx < static_cast<std::int32_t>(chunks); ++sx) {
            TerrainChunk chunk;
            chunk.source_coord = {sx, sz};
            chunk.chunk_coord = {sx, -(sz + 1)};
            chunk.origin_x = static_cast<float>(sx) * scene.index.span_m;
            chunk.origin_z = -static_cast<float>(sz + 1) * scene.index.span_m;
            chunk.vertex_spacing_m = spacing;
            chunk.vertices_per_side = cells_per_chunk + 1;
            engine::Entity entity{static_cast<std::uint32_t>(scene.chunk_components.size()), 0};
            scene.index.chunks[chunk.chunk_coord] = entity;
            scene.chunk_components.push_back(chunk);
        }
    }
    // Scattered points by a fixed linear congruential sequence.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<float>(state >> 8) / static_cast<float>(1U << 24);
    };
    const float extent = static_cast<float>(vertices - 1) * spacing;
    for (int i = 0; i < 4096; ++i)
        scene.points.emplace_back(next() * extent * 0.999F, -next() * extent * 0.999F);
    return scene;
}

void BM_TerrainChunkSurfaceSample(benchmark::State& state) {
    const Scene scene = make_scene();
    for (auto _ : state) {
        float sum = 0.0F;
        for (auto [x, z] : scene.points) {
            auto entity = find_terrain_chunk_at_world_position(scene.index, x, z);
            const TerrainChunk& chunk = scene.chunk_components[entity->index];
            sum += sample_terrain_chunk_surface(chunk, scene.asset, nullptr, x, z)->ground_height;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.points.size()));
}

// The same triangles interpolated straight from a row-major height array.
float plain_height(const std::vector<float>& heights, const std::vector<std::uint8_t>& orientations, float x, float z) {
    const std::uint32_t tiles_per_row = (vertices - 1) / 4;
    float u = x / spacing;
    float v = -z / spacing;
    auto column = static_cast<std::uint32_t>(u);
    auto row = static_cast<std::uint32_t>(v);
    // The cell's corners in the chunks' frame: local rows grow with z, against the asset's rows.
    float fx = u - static_cast<float>(column);
    float fz = 1.0F - (v - static_cast<float>(row));
    float h00 = heights[std::size_t{row + 1} * vertices + column];
    float h10 = heights[std::size_t{row + 1} * vertices + column + 1];
    float h01 = heights[std::size_t{row} * vertices + column];
    float h11 = heights[std::size_t{row} * vertices + column + 1];
    if (orientations[std::size_t{row / 4} * tiles_per_row + column / 4] != 1)
        return fx + fz <= 1.0F ? h00 + (h10 - h00) * fx + (h01 - h00) * fz
                               : h11 + (h01 - h11) * (1.0F - fx) + (h10 - h11) * (1.0F - fz);
    return fz >= fx ? h00 + (h01 - h00) * fz + (h11 - h01) * fx : h00 + (h10 - h00) * fx + (h11 - h10) * fz;
}

void BM_PlainHeightArrayInterpolation(benchmark::State& state) {
    const Scene scene = make_scene();
    std::vector<float> heights;
    for (const auto& vertex : scene.asset.vertex_samples)
        heights.push_back(vertex.height);
    for (auto [x, z] : scene.points) {
        const TerrainChunk& chunk =
            scene.chunk_components[find_terrain_chunk_at_world_position(scene.index, x, z)->index];
        float sampled = sample_terrain_chunk_surface(chunk, scene.asset, nullptr, x, z)->ground_height;
        if (std::fabs(sampled - plain_height(heights, scene.asset.slope_orientations, x, z)) > 1e-4F) {
            state.SkipWithError("the plain loop and the chunk sample disagree");
            return;
        }
    }
    for (auto _ : state) {
        float sum = 0.0F;
        for (auto [x, z] : scene.points)
            sum += plain_height(heights, scene.asset.slope_orientations, x, z);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.points.size()));
}

BENCHMARK(BM_TerrainChunkSurfaceSample);
BENCHMARK(BM_PlainHeightArrayInterpolation);

}  // namespace
