// glTF for an application: the `Gltf`, `GltfScene` and `GltfMesh` assets, the ".gltf"/".glb" loader with the
// application's custom vertex attributes and default sampler, and scene spawning in PreUpdate.
//
//     engine::GltfPlugin gltf;
//     gltf.add_custom_vertex_attribute("UV_2", kUv2);  // reads "_UV_2" into meshes as kUv2
//     group.set(std::move(gltf));
#pragma once

#include <string>

#include "engine/app/app.hpp"
#include "engine/gltf/gltf_loader.hpp"
#include "engine/render/image.hpp"

namespace engine {

// The set scene spawning runs in, in PreUpdate after the frame's loads are stored.
enum class GltfSystems { SpawnScenes };

class GltfPlugin final : public Plugin {
public:
    GltfCustomVertexAttributes custom_vertex_attributes;
    // For textures that name no sampler.
    ImageSampler default_sampler;

    // `name` without the underscore glTF puts before application attributes.
    GltfPlugin& add_custom_vertex_attribute(std::string name, const MeshVertexAttribute& attribute) {
        custom_vertex_attributes.insert_or_assign(std::move(name), attribute);
        return *this;
    }

    void build(App& app) override;
};

}  // namespace engine
