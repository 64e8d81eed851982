// The index from archive path to Lua script asset: every script the mounted archives hold, each with the handle of
// its `LuaScriptAsset`, rebuilt whenever the archive set changes. Script hosts find modules through it, and the
// scenario code waits on it until every indexed script has loaded or failed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/app/app.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"

namespace kelvane_game_assets::lua_script {

struct LuaScriptArchivePathEntry {
    // The archive path with backslashes turned into "/", as the asset server was asked for it.
    std::string asset_path;
    engine::Handle<LuaScriptAsset> handle;
};

// A resource; main thread.
struct LuaScriptArchivePathIndex {
    // The revision of the archive entry listing that `paths` was built from; absent until the first build.
    std::optional<std::uint64_t> source_generation;
    // The index's own copy of the installation source, through which references are resolved.
    asset_source::InstallationAssetSource source_state;
    // By the script's archive path normalised as an archive lookup key (backslashes to "/", ASCII lower case).
    std::map<std::string, LuaScriptArchivePathEntry> paths;
};

// Whether an archive path names a Lua script: the extension of its final component is "lua", "bin" or "luac",
// compared ignoring ASCII case (a name whose only dot is its first character, and "..", have none).
bool is_lua_script_archive_path(std::string_view path);

// The index entries of the scripts among `listed_paths`, in listing order: `load` is asked for each script's asset
// path; of two paths with one key, the one listed later wins. Pure but for `load`.
std::map<std::string, LuaScriptArchivePathEntry> build_lua_script_archive_paths(
    std::span<const std::string> listed_paths,
    const std::function<engine::Handle<LuaScriptAsset>(const std::string& asset_path)>& load);

// System (PreUpdate): rebuilds `paths` from the archive entry listing when the listing's revision is not the one
// the index was built from, starting the load of every script; otherwise does nothing.
void refresh_lua_script_archive_path_index(engine::Res<engine::AssetServer> server,
                                           engine::ResMut<LuaScriptArchivePathIndex> index);

// True while an indexed script may still arrive: before the first build, and while some indexed script is neither
// in `assets` nor failed. Reads the server's load states; main thread.
bool lua_script_archive_loads_pending(const LuaScriptArchivePathIndex& index, const engine::AssetServer& server,
                                      const engine::Assets<LuaScriptAsset>& assets);

}  // namespace kelvane_game_assets::lua_script
