// A glTF document as one asset. Its scenes, meshes, materials and animations are labelled sub-assets of the file
// ("Scene0", "Mesh0", "Mesh0/Primitive0", "Material0", "Animation0"); the document holds their handles in document
// order and by name.
// Another loader may make a `Gltf` of its own; what each handle holds is then up to that loader.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/asset/handle.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

// One primitive of a glTF mesh: a mesh asset and the material it is drawn with (none: the file gave none).
struct GltfPrimitive {
    Handle<Mesh> mesh;
    std::optional<Handle<StandardMaterial>> material;
};

// A glTF mesh: its primitives, drawn together at the node that uses it.
struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

// A skin: the nodes that are its joints and, per joint, the matrix from mesh space to the joint's bind space
// (identity when the file gives none).
struct GltfSkin {
    std::string name;
    std::vector<std::size_t> joints;
    std::vector<glm::mat4> inverse_bind_matrices;
};

// A node of the document's tree. Indices refer to the document's (and each scene's) `nodes` and `skins`.
struct GltfNode {
    std::string name;
    Transform transform;
    std::optional<std::size_t> mesh;
    std::optional<std::size_t> skin;
    std::vector<std::size_t> children;
};

// A scene: what spawning it builds. It carries the document's whole node tree with the meshes resolved, so it can be
// spawned on its own; `roots` are the scene's top nodes.
struct GltfScene {
    std::string name;
    std::vector<GltfNode> nodes;
    std::vector<GltfMesh> meshes;
    std::vector<GltfSkin> skins;
    std::vector<std::size_t> roots;
};

struct Gltf {
    std::vector<UntypedHandle> scenes;
    std::vector<UntypedHandle> meshes;
    std::vector<UntypedHandle> materials;
    // "Animation<i>" (AnimationClip); each curve targets the id made of the node names from the node's top-level
    // ancestor down to it.
    std::vector<UntypedHandle> animations;
    // Names given in the file, to the index in the lists above (unnamed items are not listed).
    std::map<std::string, std::size_t> named_scenes;
    std::map<std::string, std::size_t> named_meshes;
    std::map<std::string, std::size_t> named_materials;
    std::map<std::string, std::size_t> named_nodes;
    std::map<std::string, std::size_t> named_animations;
    std::vector<GltfNode> nodes;
    std::vector<GltfSkin> skins;
    // The scene the file names as its default.
    std::optional<std::size_t> default_scene;
};

}  // namespace engine
