#include "game-assets/lua_script/lua_script_asset_loading_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/lua_script/lua_script_archive_path_index.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"

namespace kelvane_game_assets::lua_script {

void LuaScriptAssetLoadingPlugin::build(engine::App& app) {
    engine::init_asset<LuaScriptAsset>(app);
    engine::register_asset_loader(app, LuaScriptAssetLoader{});
    engine::World& world = app.world();
    if (!world.contains_resource<LuaScriptArchivePathIndex>())
        world.insert_resource(
            LuaScriptArchivePathIndex{std::nullopt, world.resource<asset_source::InstallationAssetSource>(), {}});
    app.add_systems(engine::PreUpdate, refresh_lua_script_archive_path_index);
}

}  // namespace kelvane_game_assets::lua_script
