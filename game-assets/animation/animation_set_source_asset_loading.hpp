// The loader of animation sets: a model description ("tqm") or key-frame model file ("kfm") read into the set of
// clips its model can play. The set starts with no clip loaded, requested or failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::animation::animation_set_source_asset_loading {

// Whether a set file is read as a key-frame model file: its file name's extension is "kfm" in any case. Every
// other file, whatever its extension, is read as a model description.
bool is_key_frame_model_path(std::string_view source_path);

class AnimationSetSourceAssetLoader final : public engine::AssetLoader<AnimationSetAsset> {
public:
    explicit AnimationSetSourceAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"tqm", "kfm"}; }
    tl::expected<AnimationSetAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                                   engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::animation::animation_set_source_asset_loading

namespace kelvane_game_assets::animation {
using animation_set_source_asset_loading::AnimationSetSourceAssetLoader;
}  // namespace kelvane_game_assets::animation
