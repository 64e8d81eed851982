#include "game-assets/terrain/terrain_source_asset_loading.hpp"

#include <utility>

#include "game-assets/asset_source/asset_loader_load_protocol.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::terrain {

tl::expected<TerrainAsset, kelvane_fpk::io::IoError> load_terrain_source_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context) {
    const asset_source::AssetLoaderTranslationTiming timing(source, "terrain");
    if (auto bytes = asset_source::read_whole_source(reader); !bytes)
        return tl::unexpected(std::move(bytes.error()));
    return tl::unexpected(asset_source::missing_conversion_error(asset_source::asset_source_path_text(context.path()),
                                                                 "terrain grid conversion"));
}

tl::expected<TerrainAsset, engine::AssetLoaderError> TerrainSourceAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    auto terrain = load_terrain_source_asset(source_, reader, context);
    if (!terrain)
        return tl::unexpected(asset_source::asset_loader_error(std::move(terrain.error())));
    return std::move(*terrain);
}

}  // namespace kelvane_game_assets::terrain
