#include "engine/gltf/scene_spawner.hpp"

#include <utility>

#include "engine/animation/animation_target.hpp"
#include "engine/render/material.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace engine {
namespace {

// Spawns one scene under `root`. Every node reachable from the scene's roots gets an entity first, so skins can
// name joints anywhere in the tree.
void spawn_scene(Commands& commands, Entity root, const GltfScene& scene) {
    if (!scene.tree)
        return;
    const GltfNodeTree& tree = *scene.tree;
    SceneInstance instance;
    instance.nodes.assign(tree.nodes.size(), Entity{});
    std::vector<std::pair<std::size_t, Entity>> pending;  // node, parent
    for (std::size_t r : scene.roots)
        pending.emplace_back(r, root);
    std::vector<std::pair<std::size_t, Entity>> order;
    while (!pending.empty()) {
        auto [node, parent] = pending.back();
        pending.pop_back();
        const Entity entity = commands.reserve_entity();
        instance.nodes[node] = entity;
        order.emplace_back(node, parent);
        for (std::size_t child : tree.nodes[node].children)
            pending.emplace_back(child, entity);
    }

    for (const auto& [index, parent] : order) {
        const GltfNode& node = tree.nodes[index];
        const Entity entity = instance.nodes[index];
        EntityCommands e = commands.entity(entity);
        // Each spawned entity takes part in visibility, so hiding the root hides the model.
        e.insert(node.transform, Visibility::Inherited, GltfNodeIndex{index}, ChildOf(parent));
        if (!node.name.empty())
            e.insert(Name(node.name));
        if (scene.animated)
            e.insert(AnimationTarget{node.target_id, root});
        if (!node.mesh)
            continue;
        std::optional<SkinnedMesh> skinned;
        if (node.skin) {
            const GltfSkin& skin = tree.skins[*node.skin];
            skinned.emplace();
            skinned->inverse_bind_matrices = skin.inverse_bind_matrices;
            for (std::size_t joint : skin.joints)
                skinned->joints.push_back(instance.nodes[joint]);
        }
        for (const GltfPrimitive& primitive : tree.meshes[*node.mesh].primitives) {
            EntityCommands p =
                commands.spawn(Mesh3d{primitive.mesh}, Transform{}, Visibility::Inherited, ChildOf(entity));
            if (primitive.material)
                p.insert(MeshMaterial3d{*primitive.material});
            if (skinned)
                p.insert(*skinned);
            instance.primitives.push_back(p.id());
        }
    }
    commands.entity(root).insert(std::move(instance));
    commands.trigger_targets(SceneInstanceReady{root}, root);
}

}  // namespace

void spawn_scene_instances(Commands commands, Res<Assets<GltfScene>> scenes,
                           Query<Entity, const SceneRoot&, Without<SceneInstance>> roots) {
    for (auto [root, scene_root] : roots)
        if (const GltfScene* scene = scenes->get(scene_root.scene.id()))
            spawn_scene(commands, root, *scene);
}

void despawn_scene_instance(Commands& commands, Entity root) {
    commands.entity(root).queue([](World& world, Entity e) {
        if (const SceneInstance* instance = world.get<SceneInstance>(e)) {
            const SceneInstance spawned = *instance;
            for (Entity primitive : spawned.primitives)
                if (world.contains(primitive))
                    despawn_recursive(world, primitive);
            for (Entity node : spawned.nodes)
                if (!node.is_placeholder() && world.contains(node))
                    despawn_recursive(world, node);
        }
        world.remove<SceneRoot, SceneInstance>(e);
    });
}

}  // namespace engine
