#include "game-assets/material/material_asset_plugin.hpp"

namespace kelvane_game_assets::material {

void MaterialAssetPlugin::build(engine::App&) {}

void MaterialAssetPlugin::finish(engine::App&) {}

}  // namespace kelvane_game_assets::material
