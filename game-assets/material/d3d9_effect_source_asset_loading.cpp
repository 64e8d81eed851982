#include "game-assets/material/d3d9_effect_source_asset_loading.hpp"

#include <utility>

#include "game-assets/asset_source/asset_loader_load_protocol.hpp"

namespace kelvane_game_assets::material {

tl::expected<D3d9EffectSourceAsset, engine::AssetLoaderError> D3d9EffectSourceAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext&) const {
    if (auto bytes = asset_source::read_whole_source(reader); !bytes)
        return tl::unexpected(asset_source::asset_loader_error(std::move(bytes.error())));
    return D3d9EffectSourceAsset{};
}

}  // namespace kelvane_game_assets::material
