#include "game-assets/lua_script/lua_script_archive_path_index.hpp"

#include <algorithm>
#include <utility>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_overlay.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"

namespace kelvane_game_assets::lua_script {

namespace archive = kelvane_fpk::archive;

bool is_lua_script_archive_path(std::string_view path) {
    const auto name = archive::archive_path_file_name(path);
    if (!name)
        return false;
    const auto extension = archive::file_name_extension(*name);
    return extension &&
           std::any_of(archive::LUA_SCRIPT_EXTENSIONS.begin(), archive::LUA_SCRIPT_EXTENSIONS.end(),
                       [&](std::string_view e) { return archive::equals_ignore_ascii_case(*extension, e); });
}

std::map<std::string, LuaScriptArchivePathEntry> build_lua_script_archive_paths(
    std::span<const std::string> listed_paths,
    const std::function<engine::Handle<LuaScriptAsset>(const std::string& asset_path)>& load) {
    std::map<std::string, LuaScriptArchivePathEntry> paths;
    for (const std::string& listed : listed_paths) {
        if (!is_lua_script_archive_path(listed))
            continue;
        std::string asset_path = kelvane_fpk::text::to_utf8_lossy(listed);
        std::replace(asset_path.begin(), asset_path.end(), '\\', '/');
        std::string key = archive::normalize_archive_entry_path(asset_path).text();
        engine::Handle<LuaScriptAsset> handle = load(asset_path);
        paths.insert_or_assign(std::move(key), LuaScriptArchivePathEntry{std::move(asset_path), std::move(handle)});
    }
    return paths;
}

void refresh_lua_script_archive_path_index(engine::Res<engine::AssetServer> server,
                                           engine::ResMut<LuaScriptArchivePathIndex> index) {
    const asset_source::ArchiveEntryListing listing = asset_source::cached_archive_entry_listing(index->source_state);
    if (index->source_generation == listing.revision)
        return;
    // The listing holds lookup keys, folded to lower case; a script's asset path is its entry's path as stored,
    // which is also the path the other script references resolve to, so that each script is one asset.
    std::vector<std::string> listed;
    index->source_state.archive_set().read_overlay([&](const archive::ArchiveOverlayState& overlay) {
        for (const archive::ArchiveKey& key : *listing.paths) {
            if (!is_lua_script_archive_path(key.text()))
                continue;
            const archive::ArchiveEntry* entry = overlay.find_archive_winner(key);
            listed.push_back(entry != nullptr ? std::string(entry->entry_path) : key.text());
        }
    });
    const engine::AssetServer& assets = *server;
    auto paths = build_lua_script_archive_paths(
        listed, [&](const std::string& asset_path) { return assets.load<LuaScriptAsset>(asset_path); });
    LuaScriptArchivePathIndex& written = index.write();
    written.paths = std::move(paths);
    written.source_generation = listing.revision;
}

bool lua_script_archive_loads_pending(const LuaScriptArchivePathIndex& index, const engine::AssetServer& server,
                                      const engine::Assets<LuaScriptAsset>& assets) {
    if (!index.source_generation)
        return true;
    for (const auto& [key, entry] : index.paths) {
        if (assets.contains(entry.handle.id()))
            continue;
        if (entry.handle.is_weak())
            return true;
        if (server.load_state(entry.handle.id().untyped()).kind != engine::LoadStateKind::Failed)
            return true;
    }
    return false;
}

}  // namespace kelvane_game_assets::lua_script
