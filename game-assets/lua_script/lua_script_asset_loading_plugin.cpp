#include "game-assets/lua_script/lua_script_asset_loading_plugin.hpp"

namespace kelvane_game_assets::lua_script {

void LuaScriptAssetLoadingPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::lua_script
