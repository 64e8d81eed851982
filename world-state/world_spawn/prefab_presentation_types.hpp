// Requests that hang a scene prefab's visual tree below an entity, and attachments waiting for a model joint.
#pragma once

#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/hierarchy.hpp"

namespace kelvane_game_assets::scene_prefab {
struct ScenePrefabAsset;
}

namespace kelvane_world_state::world_spawn {

// Component: the scene prefab whose render tree the prefab presentation hydration builds below the entity.
struct PrefabPresentation {
    engine::Handle<kelvane_game_assets::scene_prefab::ScenePrefabAsset> scene;
};

// Component of an entity to attach to a joint of a spawned model: the model instance whose joints are searched and
// the name of the wanted joint. It waits until the joint exists in the instance's node tree.
struct PendingModelJointAttachment {
    engine::Entity instance;
    engine::Name joint;
};

}  // namespace kelvane_world_state::world_spawn
