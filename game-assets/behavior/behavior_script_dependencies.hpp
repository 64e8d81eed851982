// The Lua scripts that behaviour documents name: each distinct reference is resolved once, in the archives or among
// loose installation files, and loaded as a dependency of the document, so that a document is ready only with its
// scripts.
#pragma once

#include <map>
#include <string_view>

#include <tl/expected.hpp>

#include "engine/asset/load_context.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"

namespace kelvane_game_assets::behavior {

// One script reference of the document at `source_path`, keyed by `stable_id_from_name` of the reference as
// written: nothing when `scripts` already holds the key; otherwise the reference is resolved relative to the
// document among the archived scripts (the script extensions tried), else among loose installation files, its load
// is started through `load_context` (a dependency of the document) and the key is recorded with the found path
// ("/" separators) and the handle. Fails with "behavior script {} is missing" (not found) when nothing resolves.
// Runs inside a load, on any thread.
tl::expected<void, kelvane_fpk::io::IoError> register_behavior_script_dependency(
    std::map<StableId, BehaviorScriptDependency>& scripts, const asset_source::InstallationAssetSource& source,
    std::string_view source_path, engine::LoadContext& load_context, std::string_view reference);

}  // namespace kelvane_game_assets::behavior
