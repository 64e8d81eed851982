// The loader of key-frame animation clips ("tq", "kf"): the animation with the text keys of the "txtkeys" file
// beside it, converted into a clip the engine can play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/animation_text_keys.hpp"

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::animation::animation_clip_source_asset_loading {

// The path of a clip's text-key file: the source path with its file name's extension replaced by "txtkeys", or
// with "txtkeys" added when the name has none.
std::string animation_text_key_path(std::string_view source_path);

// The clip's text keys: none when its text-key file does not exist; a file that cannot be read or parsed fails.
tl::expected<std::vector<source_document::AnimationTextKey>, engine::AssetLoaderError> read_clip_text_keys(
    engine::LoadContext& context, std::string_view source_path);

class AnimationClipSourceAssetLoader final : public engine::AssetLoader<AnimationClipSourceAsset> {
public:
    explicit AnimationClipSourceAssetLoader(asset_source::InstallationAssetSource source)
        : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"tq", "kf"}; }
    tl::expected<AnimationClipSourceAsset, engine::AssetLoaderError> load(engine::Reader& reader,
                                                                          const engine::NoSettings&,
                                                                          engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::animation::animation_clip_source_asset_loading

namespace kelvane_game_assets::animation {
using animation_clip_source_asset_loading::AnimationClipSourceAssetLoader;
}  // namespace kelvane_game_assets::animation
