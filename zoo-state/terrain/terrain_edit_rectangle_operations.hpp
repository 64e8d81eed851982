// The overlay a terrain edit gives a chunk: a full copy of the chunk's vertex data in the seven columns of
// `EditedTerrainSamples`, built once from the terrain asset, then written a rectangle at a time. Applying an edit
// writes its after-run, reverting it writes its before-run.
#pragma once

#include <cstdint>
#include <span>

#include "zoo-state/terrain/terrain_chunk_types.hpp"

namespace kelvane_zoo_state::terrain {

// The chunk's full overlay from its asset. Callers check the chunk against the asset first: a vertex that cannot
// be read stops the program.
EditedTerrainSamples materialize_terrain_edit_overlay(const TerrainChunk& chunk, const TerrainAsset& terrain);

// Writes the run over the inclusive rectangle of local vertices, rows ascending and columns ascending within a row.
// A rectangle outside the overlay or a run shorter than it is a caller fault: nothing is written out of bounds.
void write_terrain_samples_into_rectangle(EditedTerrainSamples& samples, std::uint16_t vertices_per_side,
                                          std::uint32_t min_column, std::uint32_t min_row, std::uint32_t max_column,
                                          std::uint32_t max_row, std::span<const TerrainVertexSample> run);

}  // namespace kelvane_zoo_state::terrain
