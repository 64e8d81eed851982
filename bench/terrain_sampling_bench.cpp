// Ground sampling at scattered points of a 257 x 257 vertex terrain cut into 16 x 16 chunks: the chunk index lookup
// and surface sample every system uses (chunk under the point, cell, interpolated height and normal, texture layer,
// authored water), beside a plain loop doing the same from flat row-major arrays. Both return the same heights and
// normals.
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
            auto sample = sample_terrain_chunk_surface(chunk, scene.asset, nullptr, x, z);
            sum += sample->ground_height + sample->normal[1] +
                   static_cast<float>(sample->texture_layer + sample->has_water);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.points.size()));
}

// The flat arrays of the baseline: heights, materials and water kinds, row-major.
struct PlainTerrain {
    std::vector<float> heights;
    std::vector<std::uint8_t> materials;
    std::vector<std::uint8_t> water_kinds;
    const std::vector<std::uint8_t>* orientations = nullptr;
};

struct PlainSample {
    float height;
    float normal[3];
    std::uint32_t layer;
    bool has_water;
};

// The same work straight from row-major arrays: triangle height and unit normal, the nearest vertex's layer and
// whether it holds water.
PlainSample plain_sample(const PlainTerrain& terrain, float x, float z) {
    const std::uint32_t tiles_per_row = (vertices - 1) / 4;
    float u = x / spacing;
    float v = -z / spacing;
    auto column = static_cast<std::uint32_t>(u);
    auto row = static_cast<std::uint32_t>(v);
    // The cell's corners in the chunks' frame: local rows grow with z, against the asset's rows.
    float fx = u - static_cast<float>(column);
    float fz = 1.0F - (v - static_cast<float>(row));
    const std::size_t i00 = std::size_t{row + 1} * vertices + column;
    const std::size_t i01 = std::size_t{row} * vertices + column;
    float h00 = terrain.heights[i00];
    float h10 = terrain.heights[i00 + 1];
    float h01 = terrain.heights[i01];
    float h11 = terrain.heights[i01 + 1];
    PlainSample sample{};
    float n[3];
    if ((*terrain.orientations)[std::size_t{row / 4} * tiles_per_row + column / 4] != 1) {
        if (fx + fz <= 1.0F) {
            sample.height = h00 + (h10 - h00) * fx + (h01 - h00) * fz;
            n[0] = h00 - h10, n[1] = spacing, n[2] = h00 - h01;
        } else {
            sample.height = h11 + (h01 - h11) * (1.0F - fx) + (h10 - h11) * (1.0F - fz);
            n[0] = h01 - h11, n[1] = spacing, n[2] = h10 - h11;
        }
    } else if (fz >= fx) {
        sample.height = h00 + (h01 - h00) * fz + (h11 - h01) * fx;
        n[0] = h01 - h11, n[1] = spacing, n[2] = h00 - h01;
    } else {
        sample.height = h00 + (h10 - h00) * fx + (h11 - h10) * fz;
        n[0] = h00 - h10, n[1] = spacing, n[2] = h10 - h11;
    }
    float reciprocal = 1.0F / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k)
        sample.normal[k] = n[k] * reciprocal;
    std::size_t nearest = (fz < 0.5F ? i00 : i01) + (fx < 0.5F ? 0 : 1);
    sample.layer = terrain.materials[nearest];
    sample.has_water = terrain.water_kinds[nearest] != 0;
    return sample;
}

void BM_PlainArraySample(benchmark::State& state) {
    const Scene scene = make_scene();
    PlainTerrain terrain;
    terrain.orientations = &scene.asset.slope_orientations;
    for (const auto& vertex : scene.asset.vertex_samples) {
        terrain.heights.push_back(vertex.height);
        terrain.materials.push_back(vertex.material);
        terrain.water_kinds.push_back(vertex.water_depth_class);
    }
    for (auto [x, z] : scene.points) {
        const TerrainChunk& chunk =
            scene.chunk_components[find_terrain_chunk_at_world_position(scene.index, x, z)->index];
        auto sampled = sample_terrain_chunk_surface(chunk, scene.asset, nullptr, x, z);
        PlainSample plain = plain_sample(terrain, x, z);
        if (std::fabs(sampled->ground_height - plain.height) > 1e-4F ||
            std::fabs(sampled->normal[1] - plain.normal[1]) > 1e-4F) {
            state.SkipWithError("the plain loop and the chunk sample disagree");
            return;
        }
    }
    for (auto _ : state) {
        float sum = 0.0F;
        for (auto [x, z] : scene.points) {
            PlainSample sample = plain_sample(terrain, x, z);
            sum += sample.height + sample.normal[1] + static_cast<float>(sample.layer + sample.has_water);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.points.size()));
}

BENCHMARK(BM_TerrainChunkSurfaceSample);
BENCHMARK(BM_PlainArraySample);

}  // namespace
