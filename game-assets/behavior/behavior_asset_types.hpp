// Behaviour documents (`beh`, `tsk`) as assets, and the collection that keeps every behaviour document of the
// archives loaded with lookup indexes over their contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/asset/handle.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::behavior {

using kelvane_game_data::stable_id::StableId;

// A named record of a behaviour document with its 128-bit reference id.
struct BehaviorDocumentRecord {
    std::string name;
    StableId id;
};

// The lowered content of a document: its behaviour sets (name and reference id), or the names of its task
// templates.
struct BehaviorRecordList {
    std::vector<BehaviorDocumentRecord> records;
};
struct BehaviorNameList {
    std::vector<std::string> names;
};
using BehaviorDocument = std::variant<BehaviorRecordList, BehaviorNameList>;

// A Lua script a document names, loaded as a dependency of the document.
struct BehaviorScriptDependency {
    // The found path as text with "/" separators.
    std::string path;
    engine::Handle<lua_script::LuaScriptAsset> script;
};

struct BehaviorDocumentAsset {
    BehaviorDocument document;
    // By `stable_id_from_name` of the script name exactly as written.
    std::map<StableId, BehaviorScriptDependency> scripts;
};

// (document, entry position) pairs filed under one key.
using BehaviorDocumentKeyIndex =
    std::map<StableId, std::vector<std::pair<engine::Handle<BehaviorDocumentAsset>, std::size_t>>>;

struct LoadedBehaviorDocumentCollection {
    // The overlay revision `documents` was built from; absent until the first refresh.
    std::optional<std::uint64_t> listed_revision;
    // The revision the indexes were built for; cleared by every refresh that rebuilt `documents`.
    std::optional<std::uint64_t> indexed_revision;
    // One strong handle per `beh` or `tsk` archive entry, in listing order; listed documents stay loaded.
    std::vector<engine::Handle<BehaviorDocumentAsset>> documents;
    // Records under their ids and their name keys (as written and ASCII lower-cased).
    BehaviorDocumentKeyIndex records;
    // Names of name-list documents under their lower-cased name keys.
    BehaviorDocumentKeyIndex names;
};

}  // namespace kelvane_game_assets::behavior
