// A glTF document as one asset. Its scenes, meshes and materials are labelled sub-assets of the file; the document
// holds their handles in document order. What each one is (scene graph, mesh, material type) is up to the loader
// that made the document.
#pragma once

#include <vector>

#include "engine/asset/handle.hpp"

namespace engine {

struct Gltf {
    std::vector<UntypedHandle> scenes;
    std::vector<UntypedHandle> meshes;
    std::vector<UntypedHandle> materials;
};

}  // namespace engine
