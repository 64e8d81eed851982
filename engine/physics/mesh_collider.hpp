// Triangle-mesh colliders made from render meshes, e.g. the collision models of scene prefabs.
#pragma once

#include <tl/expected.hpp>

#include "engine/physics/collider.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

// A hollow triangle mesh from the mesh's positions and triangles (its indices, or its vertices in order when it
// has none). Triangle lists and strips are read; a mesh of points or lines has no triangles (EmptyMesh).
tl::expected<Collider, ColliderError> trimesh_from_mesh(const Mesh& mesh);

}  // namespace engine
