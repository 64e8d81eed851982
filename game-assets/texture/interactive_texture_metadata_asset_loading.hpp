// The loader of `InteractiveTextureMetadataAsset` for the classic image extensions: the hit mask of any image,
// and for cursors the frame placements with the atlas and the largest frame as labelled image sub-assets.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/loader.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_and_borrowing_queries.hpp"

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::texture::interactive_texture_metadata_asset_loading {

class InteractiveTextureMetadataAssetLoader final : public engine::AssetLoader<InteractiveTextureMetadataAsset> {
public:
    std::vector<std::string> extensions() const override { return {"bmp", "cur", "dds", "jpg", "jpeg", "png", "tga"}; }
    tl::expected<InteractiveTextureMetadataAsset, engine::AssetLoaderError> load(
        engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const override;
};

}  // namespace kelvane_game_assets::texture::interactive_texture_metadata_asset_loading

namespace kelvane_game_assets::texture {
using interactive_texture_metadata_asset_loading::InteractiveTextureMetadataAssetLoader;
}  // namespace kelvane_game_assets::texture
