// Texture replacements that the prefab presentation applies to the materials of an entity's model.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"

namespace engine {
class Image;
}

namespace kelvane_world_state::world_spawn {

// Component: (material texture name, replacement image) pairs, applied in order.
struct PrefabTextureReplacements {
    std::vector<std::pair<std::string, engine::Handle<engine::Image>>> replacements;
};

}  // namespace kelvane_world_state::world_spawn
