// The Lua scripts that behaviour documents name: each distinct script name is resolved once, in the archives or
// among loose files, and loaded as a dependency of the document.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <tl/expected.hpp>

#include "engine/asset/load_context.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"

namespace kelvane_game_assets::behavior {

// An entry of a behaviour or task item list; only script references matter to the dependencies.
struct BehaviorScriptItem {
    // As written in the document.
    std::string name;
};
struct BehaviorOtherItem {};
using BehaviorItem = std::variant<BehaviorScriptItem, BehaviorOtherItem>;

struct BehaviorScriptStepContext {
    std::map<StableId, BehaviorScriptDependency>& dependencies;
    const asset_source::InstallationAssetSource& source;
    std::string_view document_path;
    engine::LoadContext& load_context;
};

// Adds the scripts of one item list; fails with "behavior script {} is missing" (not found) at the first name that
// resolves nowhere, keeping the entries added before it.
tl::expected<void, kelvane_fpk::io::IoError> collect_behaviour_script_dependencies(BehaviorScriptStepContext& context,
                                                                                   std::span<const BehaviorItem> items);

}  // namespace kelvane_game_assets::behavior
