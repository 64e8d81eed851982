// Spawning a glTF scene's node tree under an entity. An entity with `SceneRoot` gets the scene's nodes as its
// descendants once the scene asset is loaded; it then holds `SceneInstance` and `SceneInstanceReady` is triggered on
// it (entity observers of the root first, then global ones). When the scene's file has animations, every node is an
// `AnimationTarget` of the root, which is the one to carry the `AnimationPlayer` that plays the file's clips.
//
//     engine::Entity lion = commands.spawn(engine::SceneRoot{server->load<engine::GltfScene>("lion.glb#Scene0")},
//                                          engine::Transform{}).id();
//     engine::observe<engine::SceneInstanceReady>(world, lion, [](engine::On<engine::SceneInstanceReady>) { ... });
//     engine::despawn_scene_instance(commands, lion);  // the nodes go; the root stays, without the scene
#pragma once

#include <cstddef>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/gltf/gltf_asset.hpp"
#include "engine/render/skinned_mesh.hpp"

namespace engine {

struct SceneRoot {
    Handle<GltfScene> scene;
};

// On a root whose scene has been spawned: one entity per scene node, in the scene's node order (nodes outside the
// scene's trees are null), and the entities drawing the nodes' mesh primitives.
struct SceneInstance {
    std::vector<Entity> nodes;
    std::vector<Entity> primitives;
};

// Triggered on the root once its scene's entities exist.
struct SceneInstanceReady {
    Entity root;
};

// On a spawned scene node: its index in the scene's nodes (how animation targets and skins find it).
struct GltfNodeIndex {
    std::size_t index = 0;
};

// Spawns the scenes of roots whose scene asset is loaded and that have no instance yet. Runs in PreUpdate, after
// the asset server has stored the frame's loads.
void spawn_scene_instances(Commands commands, Res<Assets<GltfScene>> scenes,
                           Query<Entity, const SceneRoot&, Without<SceneInstance>> roots);

// Despawns the entities of `root`'s instance and takes `SceneRoot` and `SceneInstance` off the root.
void despawn_scene_instance(Commands& commands, Entity root);

}  // namespace engine
