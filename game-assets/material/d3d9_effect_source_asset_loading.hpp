// Loading of D3D9 effect source files ("fx", "fxh", "h"): each gets an asset of its own, which holds nothing.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/material/material_asset_types.hpp"

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::material::d3d9_effect_source_asset_loading {

// Reads the whole source and drops it; only a read failure fails the load, with the reader's error.
class D3d9EffectSourceAssetLoader final : public engine::AssetLoader<D3d9EffectSourceAsset> {
public:
    std::vector<std::string> extensions() const override { return {"fx", "fxh", "h"}; }
    tl::expected<D3d9EffectSourceAsset, engine::AssetLoaderError> load(engine::Reader& reader,
                                                                       const engine::NoSettings&,
                                                                       engine::LoadContext& context) const override;
};

}  // namespace kelvane_game_assets::material::d3d9_effect_source_asset_loading

namespace kelvane_game_assets::material {
using d3d9_effect_source_asset_loading::D3d9EffectSourceAssetLoader;
}  // namespace kelvane_game_assets::material
