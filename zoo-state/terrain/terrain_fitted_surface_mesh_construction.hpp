// A flat textured square laid on the ground so that it hugs the terrain exactly (brush and anchor cursors, track
// ground pieces): the footprint is cut out of the terrain's own triangles, chunk by chunk and cell by cell, lifted
// 1.5 cm, and mapped to the unit square turned by a yaw angle.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/asset/assets.hpp"
#include "engine/render/mesh.hpp"
#include "zoo-state/terrain/terrain_chunk_types.hpp"
#include "zoo-state/terrain/terrain_surface_sampler.hpp"

namespace kelvane_zoo_state::terrain {

// The mesh, positions relative to `centre`; nothing for invalid input, a missing, unloaded or malformed chunk under
// the footprint, or a footprint that overlaps no terrain triangle.
std::optional<engine::Mesh> build_terrain_fitted_surface_mesh(float size, glm::vec3 centre, float yaw,
                                                              const TerrainIndex& index,
                                                              const engine::Assets<TerrainAsset>& assets,
                                                              const TerrainChunkQuery& chunks);

}  // namespace kelvane_zoo_state::terrain
