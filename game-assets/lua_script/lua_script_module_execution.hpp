// Running Lua scripts as modules inside the states of the script hosts (animal behaviour scripts, the scenario
// script host, the photo-challenge scorer). Scripts pull each other in with `include` and `dofile`, which here
// resolve the requested name from the archives relative to the calling module and run each module at most once per
// state; `loadfile` is not offered. No script is ever read from the file system.
//
//     auto state = create_lua_sandbox_state();
//     LuaScriptModuleContext context;                  // lives as long as the state
//     install_lua_script_include_functions(state->get(), context);
//     context.index = &index; context.assets = &scripts;  // before each run, from the system's resources
//     auto ran = execute_lua_script_module(state->get(), entry.asset_path, entry.handle, scripts,
//                                          context.executed_modules, context.calling_modules);
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/lua_script/lua_script_archive_path_index.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"

struct lua_State;

namespace kelvane_game_assets::lua_script {

// The module state of one Lua state, owned by the script host that made the state and used on the main thread
// only. The functions that `install_lua_script_include_functions` sets refer to it, so it must outlive their use.
struct LuaScriptModuleContext {
    // The asset ids of the modules that ran, or are running, in this state.
    std::set<engine::AssetIdValue> executed_modules;
    // The paths of the modules running now, the innermost last; empty between top-level runs.
    std::vector<std::string> calling_modules;
    // What `include` and `dofile` resolve against and run from: the host points them at the world's index and
    // script store before it runs Lua code in the state. A null index resolves nothing; a null store holds nothing.
    const LuaScriptArchivePathIndex* index = nullptr;
    const engine::Assets<LuaScriptAsset>* assets = nullptr;
};

// The module a script asks for: `requested` looked up in the archives relative to `calling_module` with the
// script extensions; the entry found must be an indexed script. The file system is never consulted. Main thread.
std::optional<LuaScriptArchivePathEntry> resolve_lua_script_module_source(const LuaScriptArchivePathIndex& index,
                                                                          std::string_view calling_module,
                                                                          std::string_view requested);

// Runs a module once per state: an id already in `executed_modules` succeeds at once; an asset not in `assets`
// fails with "Lua dependency is not loaded"; otherwise the chunk is loaded (named "@" and the module path) and
// called with no arguments while `module_path` is the innermost calling module. A module whose loading or running
// failed is taken out of `executed_modules` again, so a later include retries it. Returns the interpreter's error
// text on failure; the stack is left as it was. The run is a sandboxed call: a module that runs out of its budget
// fails with `kLuaBudgetExceeded`, logged with its path; loading a module's chunk counts against that budget by its
// size, and so does each name that `include`, `dofile` and `loadfile` are given. Main thread.
tl::expected<void, std::string> execute_lua_script_module(lua_State* state, std::string_view module_path,
                                                          const engine::Handle<LuaScriptAsset>& handle,
                                                          const engine::Assets<LuaScriptAsset>& assets,
                                                          std::set<engine::AssetIdValue>& executed_modules,
                                                          std::vector<std::string>& calling_modules);

// Sets the globals `include` and `dofile` (one function: runs the module that the name resolves to from the
// innermost calling module, returns no values) and `loadfile` (always raises "Lua loadfile is not exposed by the
// live asset runtime"). Stops at the first function that cannot be set and returns the interpreter's error text;
// those set before stay set. Main thread.
tl::expected<void, std::string> install_lua_script_include_functions(lua_State* state, LuaScriptModuleContext& context);

// A scenario document's reference to a Lua script, resolved: the reference as given, the asset path and the
// handle of the script's `LuaScriptAsset`.
template <class Reference>
struct ResolvedScenarioLuaScriptReference {
    Reference reference;
    std::string asset_path;
    engine::Handle<LuaScriptAsset> handle;
};

// The script that a scenario document names: `name` looked up in the archives relative to `document_path`, else
// among loose files; its load is started. None when neither finds it. Main thread.
std::optional<LuaScriptArchivePathEntry> resolve_scenario_lua_script(
    const asset_source::InstallationAssetSource& source, std::string_view document_path,
    const engine::AssetServer& server, std::string_view name);

// Resolves each reference (whose `name` is the script name as written) in order; unresolvable ones are left out.
template <class Reference>
std::vector<ResolvedScenarioLuaScriptReference<Reference>> resolve_scenario_lua_script_references(
    const asset_source::InstallationAssetSource& source, std::string_view document_path,
    const engine::AssetServer& server, std::span<const Reference> references) {
    std::vector<ResolvedScenarioLuaScriptReference<Reference>> resolved;
    for (const Reference& reference : references) {
        auto script = resolve_scenario_lua_script(source, document_path, server, reference.name);
        if (script)
            resolved.push_back({reference, std::move(script->asset_path), std::move(script->handle)});
    }
    return resolved;
}

}  // namespace kelvane_game_assets::lua_script
