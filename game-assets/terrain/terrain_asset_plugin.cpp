#include "game-assets/terrain/terrain_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/terrain/terrain_source_asset_loading.hpp"

namespace kelvane_game_assets::terrain {

void TerrainAssetPlugin::build(engine::App& app) {
    engine::init_asset<TerrainAsset>(app);
    engine::preregister_asset_loader<TerrainSourceAssetLoader>(app, TerrainSourceAssetLoader::claimed_extensions());
}

void TerrainAssetPlugin::finish(engine::App& app) {
    engine::register_asset_loader(
        app, TerrainSourceAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::terrain
