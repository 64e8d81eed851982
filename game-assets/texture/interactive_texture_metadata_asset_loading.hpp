// The loader of `InteractiveTextureMetadataAsset` for the classic image extensions: the hit mask of any image,
// and for cursors the frame placements with the atlas and the largest frame as labelled image sub-assets.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/loader.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_and_borrowing_queries.hpp"

namespace kelvane_game_assets::texture {

class InteractiveTextureMetadataAssetLoader final : public engine::AssetLoader<InteractiveTextureMetadataAsset> {
public:
    std::vector<std::string> extensions() const override { return {"bmp", "cur", "dds", "jpg", "jpeg", "png", "tga"}; }
    tl::expected<InteractiveTextureMetadataAsset, engine::AssetLoaderError> load(
        engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const override;
};

}  // namespace kelvane_game_assets::texture
