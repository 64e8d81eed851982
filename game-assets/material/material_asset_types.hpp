// The asset types of classic materials: a "tqmat" material, and a D3D9 effect source file, which is an asset of
// its own so that effect files can be requested and tracked like every other source.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/asset/handle.hpp"

namespace kelvane_game_assets::material {

struct MaterialAsset {
    // The materials this one refers to, in authored order. A material is loaded with its dependencies only once
    // the materials behind its strong handles are; absent entries and weak handles are not waited for.
    std::vector<std::optional<engine::Handle<MaterialAsset>>> referenced_materials;

    void visit_dependencies(const std::function<void(const engine::UntypedHandle&)>& visit) const;
};

// The effect text itself is not kept: effect compilation reads the source again through the archive set.
struct D3d9EffectSourceAsset {};

}  // namespace kelvane_game_assets::material
