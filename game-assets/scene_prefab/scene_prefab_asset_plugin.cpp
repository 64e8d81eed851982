#include "game-assets/scene_prefab/scene_prefab_asset_plugin.hpp"

namespace kelvane_game_assets::scene_prefab {

void ScenePrefabAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::scene_prefab
