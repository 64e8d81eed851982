#include "zoo-state/terrain/terrain_edit_rectangle_operations.hpp"

#include <algorithm>

#include "engine/ecs/world.hpp"
#include "zoo-state/terrain/terrain_vertex_samples.hpp"

namespace kelvane_zoo_state::terrain {

EditedTerrainSamples materialize_terrain_edit_overlay(const TerrainChunk& chunk, const TerrainAsset& terrain) {
    const std::size_t c = chunk.vertices_per_side;
    const std::size_t count = c * c;
    EditedTerrainSamples overlay;
    overlay.heights_cm.reserve(count);
    overlay.texture_weights.reserve(count * terrain_texture_layers);
    overlay.flags.reserve(count);
    overlay.water_kinds.reserve(count);
    overlay.materials.reserve(count);
    overlay.water_heights_cm.reserve(count);
    overlay.water_memberships.reserve(count);
    for (std::uint32_t row = 0; row < c; ++row) {
        for (std::uint32_t column = 0; column < c; ++column) {
            auto sample = read_asset_terrain_vertex_sample(chunk, terrain, column, row);
            if (!sample)
                engine::fatal("base sample was validated before overlay materialization");
            overlay.heights_cm.push_back(sample->height_cm);
            overlay.texture_weights.insert(overlay.texture_weights.end(), sample->texture_weights.begin(),
                                           sample->texture_weights.end());
            overlay.flags.push_back(sample->flags);
            overlay.water_kinds.push_back(sample->water_kind);
            overlay.materials.push_back(sample->material);
            overlay.water_heights_cm.push_back(sample->water_height_cm);
            overlay.water_memberships.push_back(sample->water_membership);
        }
    }
    return overlay;
}

void write_terrain_samples_into_rectangle(EditedTerrainSamples& samples, std::uint16_t vertices_per_side,
                                          std::uint32_t min_column, std::uint32_t min_row, std::uint32_t max_column,
                                          std::uint32_t max_row, std::span<const TerrainVertexSample> run) {
    if (max_row < min_row || max_column < min_column)
        return;
    std::size_t k = 0;
    for (std::uint64_t row = min_row; row <= max_row; ++row) {
        for (std::uint64_t column = min_column; column <= max_column; ++column) {
            if (k >= run.size())
                return;
            const TerrainVertexSample& sample = run[k++];
            const std::uint64_t p = std::uint64_t{vertices_per_side} * row + column;
            if (p < samples.heights_cm.size())
                samples.heights_cm[p] = sample.height_cm;
            if (p < samples.texture_weights.size() / terrain_texture_layers)
                std::copy(sample.texture_weights.begin(), sample.texture_weights.end(),
                          samples.texture_weights.begin() + static_cast<std::ptrdiff_t>(p * terrain_texture_layers));
            if (p < samples.flags.size())
                samples.flags[p] = sample.flags;
            if (p < samples.water_kinds.size())
                samples.water_kinds[p] = sample.water_kind;
            if (p < samples.materials.size())
                samples.materials[p] = sample.material;
            if (p < samples.water_heights_cm.size())
                samples.water_heights_cm[p] = sample.water_height_cm;
            if (p < samples.water_memberships.size())
                samples.water_memberships[p] = sample.water_membership;
        }
    }
}

}  // namespace kelvane_zoo_state::terrain
