#include "engine/gltf/gltf_plugin.hpp"

#include "engine/animation/animation_clip.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/gltf/scene_spawner.hpp"

namespace engine {

void GltfPlugin::build(App& app) {
    init_asset<Mesh>(app);
    init_asset<Image>(app);
    init_asset<StandardMaterial>(app);
    init_asset<AnimationClip>(app);
    init_asset<GltfMesh>(app);
    init_asset<GltfScene>(app);
    init_asset<Gltf>(app);
    register_asset_loader(app, GltfLoader(custom_vertex_attributes, default_sampler));
    app.configure_sets(PreUpdate, sets(GltfSystems::SpawnScenes).after(AssetSet::ApplyLoads));
    app.add_systems(PreUpdate, system(spawn_scene_instances).in_set(GltfSystems::SpawnScenes));
}

}  // namespace engine
