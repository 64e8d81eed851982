#include "game-assets/terrain/terrain_asset_plugin.hpp"

namespace kelvane_game_assets::terrain {

void TerrainAssetPlugin::build(engine::App&) {}

void TerrainAssetPlugin::finish(engine::App&) {}

}  // namespace kelvane_game_assets::terrain
