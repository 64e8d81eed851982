// Makes the classic Lua scripts available as assets: registers `LuaScriptAsset` with its loader, creates the
// `LuaScriptArchivePathIndex` and keeps it in step with the mounted archives.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::lua_script {

class LuaScriptAssetLoadingPlugin final : public engine::Plugin {
public:
    // Needs the engine's asset plugin and the world's `InstallationAssetSource` resource (start-up inserts it
    // before the asset plugins; without it the program stops with the engine's missing-resource message).
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::lua_script
