// A glTF document as one asset. Its scenes, meshes, materials and animations are labelled sub-assets of the file
// ("Scene0", "Mesh0", "Mesh0/Primitive0", "Material0", "Animation0"); the document holds their handles in document
// order and by name.
// Another loader may make a `Gltf` of its own; what each handle holds is then up to that loader.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_target_id.hpp"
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
    // The id animation clips address this node by: the names from its top-level ancestor down to it.
    AnimationTargetId target_id;
};

// The document's node tree with its meshes resolved and its skins: what spawning a scene reads. The scenes of one
// document share it.
struct GltfNodeTree {
    std::vector<GltfNode> nodes;
    std::vector<GltfMesh> meshes;
    std::vector<GltfSkin> skins;
};

// A scene: its top nodes in the document's tree, which it holds, so it can be spawned on its own.
struct GltfScene {
    std::string name;
    std::shared_ptr<const GltfNodeTree> tree;
    std::vector<std::size_t> roots;
    // The document has animations: spawned nodes become animation targets of the scene root's player.
    bool animated = false;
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
