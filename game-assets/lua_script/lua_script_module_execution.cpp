#include "game-assets/lua_script/lua_script_module_execution.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include <fmt/core.h>
#include <lua.hpp>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/lua_script/lua_sandbox.hpp"

// The interpreter unwinds errors with longjmp: the C functions it calls finish their C++ work in helpers that
// return before anything is raised, and errors are raised from frames without objects that need destruction.

namespace kelvane_game_assets::lua_script {

namespace {

constexpr const char* kNoCallingModule = "Lua include has no calling module";
constexpr const char* kDependencyNotLoaded = "Lua dependency is not loaded";
constexpr const char* kLoadfileUnavailable = "Lua loadfile is not exposed by the live asset runtime";
// Bytes of a requested name or of a module's chunk that count as one step of the budget.
constexpr std::uint64_t kBytesPerStep = 64;

struct ModuleRun {
    std::string_view path;
    const engine::Handle<LuaScriptAsset>* handle;
    const engine::Assets<LuaScriptAsset>* assets;
    std::set<engine::AssetIdValue>* executed_modules;
    std::vector<std::string>* calling_modules;
};

int raise_text(lua_State* state) {
    const auto* text = static_cast<const std::string_view*>(lua_touserdata(state, 1));
    lua_pushlstring(state, text->data(), text->size());
    return lua_error(state);
}

// Pushes the text as an error value without raising: when the state's memory cannot hold it, the interpreter's
// memory error is pushed instead. Raising here would unwind past the callers' strings and handles, and leak them
// outside the state's memory limit.
void push_text(lua_State* state, std::string_view text) {
    lua_cpcall(state, raise_text, &text);
}

int charge_steps(lua_State* state) {
    charge_lua_budget(state, *static_cast<const std::uint64_t*>(lua_touserdata(state, 1)));
    return 0;
}

// Counts work done in C over `bytes` bytes against the running call's budget, which also checks its time limit.
// Protected like `push_text`: when the budget is spent, false with the budget error on top of the stack.
bool charge_bytes(lua_State* state, std::size_t bytes) {
    std::uint64_t steps = 1 + bytes / kBytesPerStep;
    return lua_cpcall(state, charge_steps, &steps) == 0;
}

// Runs the module; on failure the error value is left on top of the stack.
bool run_module(lua_State* state, const ModuleRun& run) {
    const engine::AssetIdValue id = run.handle->id().value();
    if (run.executed_modules->contains(id))
        return true;
    const LuaScriptAsset* asset = run.assets != nullptr ? run.assets->get(run.handle->id()) : nullptr;
    if (asset == nullptr || !asset->bytes) {
        push_text(state, kDependencyNotLoaded);
        return false;
    }
    const std::shared_ptr<const std::vector<std::byte>> bytes = asset->bytes;
    // Loading the chunk is work in C: a module that fails is tried again by the next include.
    if (!charge_bytes(state, bytes->size()))
        return false;
    run.executed_modules->insert(id);

    run.calling_modules->emplace_back(run.path);
    auto loaded = load_lua_chunk(state, *bytes, fmt::format("@{}", run.path));
    const bool ran = loaded && lua_pcall(state, 0, 0, 0) == 0;
    run.calling_modules->pop_back();
    if (ran)
        return true;
    run.executed_modules->erase(id);
    if (!loaded)
        push_text(state, loaded.error());
    return false;
}

int run_module_protected(lua_State* state) {
    const auto* run = static_cast<const ModuleRun*>(lua_touserdata(state, 1));
    lua_pop(state, 1);
    if (run_module(state, *run))
        return 0;
    return lua_error(state);
}

// The body of `include` and `dofile` after the argument check; on failure the error value is left on the stack.
bool include_module(lua_State* state, LuaScriptModuleContext& context, std::string_view requested) {
    if (context.calling_modules.empty()) {
        push_text(state, kNoCallingModule);
        return false;
    }
    const std::string caller = context.calling_modules.back();
    std::optional<LuaScriptArchivePathEntry> module;
    if (context.index != nullptr)
        module = resolve_lua_script_module_source(*context.index, caller, requested);
    if (!module) {
        push_text(state, fmt::format("Lua dependency {} does not resolve from {}", requested, caller));
        return false;
    }
    return run_module(state, ModuleRun{module->asset_path, &module->handle, context.assets, &context.executed_modules,
                                       &context.calling_modules});
}

// Argument 1 as the binding layer reads a string parameter: a string that is valid UTF-8, or a number in its
// string form; anything else raises the bad-argument error. Reading and resolving the name is work in C, counted
// by its length.
std::string_view checked_name(lua_State* state) {
    std::size_t size = 0;
    const char* name = luaL_checklstring(state, 1, &size);
    charge_lua_budget(state, 1 + size / kBytesPerStep);
    if (kelvane_fpk::text::find_utf8_error(std::string_view(name, size)).has_value())
        luaL_argerror(state, 1, "string is not valid UTF-8");
    return std::string_view(name, size);
}

int lua_include_module(lua_State* state) {
    const std::string_view requested = checked_name(state);
    auto* context = static_cast<LuaScriptModuleContext*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (include_module(state, *context, requested))
        return 0;
    return lua_error(state);
}

int lua_loadfile_unavailable(lua_State* state) {
    checked_name(state);
    lua_pushstring(state, kLoadfileUnavailable);
    return lua_error(state);
}

struct GlobalFunction {
    const char* name;
    lua_CFunction function;
    // Upvalue 1 of the function, when set.
    LuaScriptModuleContext* context;
};

int set_global_function(lua_State* state) {
    const auto* global = static_cast<const GlobalFunction*>(lua_touserdata(state, 1));
    if (global->context != nullptr) {
        lua_pushlightuserdata(state, global->context);
        lua_pushcclosure(state, global->function, 1);
    } else {
        lua_pushcfunction(state, global->function);
    }
    lua_setglobal(state, global->name);
    return 0;
}

std::string source_path_text(const std::filesystem::path& path) {
    std::string text = kelvane_fpk::text::to_utf8_lossy(path.string());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace

std::optional<LuaScriptArchivePathEntry> resolve_lua_script_module_source(const LuaScriptArchivePathIndex& index,
                                                                          std::string_view calling_module,
                                                                          std::string_view requested) {
    // Modules are archived scripts (the index holds nothing else), so they are looked for among the archive entries
    // alone; a script's request never reaches the installation's loose files.
    const auto archived =
        kelvane_fpk::archive::find_lua_script_source(index.source_state.archive_set(), calling_module, requested);
    if (!archived)
        return std::nullopt;
    const auto entry = index.paths.find(kelvane_fpk::archive::normalize_archive_entry_path(archived->string()).text());
    if (entry == index.paths.end())
        return std::nullopt;
    return entry->second;
}

tl::expected<void, std::string> execute_lua_script_module(lua_State* state, std::string_view module_path,
                                                          const engine::Handle<LuaScriptAsset>& handle,
                                                          const engine::Assets<LuaScriptAsset>& assets,
                                                          std::set<engine::AssetIdValue>& executed_modules,
                                                          std::vector<std::string>& calling_modules) {
    ModuleRun run{module_path, &handle, &assets, &executed_modules, &calling_modules};
    auto ran = run_lua_sandboxed(state, run_module_protected, &run);
    if (!ran && ran.error() == kLuaBudgetExceeded)
        engine::log::warn("kelvane_game_assets::lua_script::lua_script_module_execution",
                          "lua script exceeded its instruction budget", {{"script", std::string(module_path)}});
    return ran;
}

tl::expected<void, std::string> install_lua_script_include_functions(lua_State* state,
                                                                     LuaScriptModuleContext& context) {
    GlobalFunction globals[] = {
        {"include", lua_include_module, &context},
        {"dofile", lua_include_module, &context},
        {"loadfile", lua_loadfile_unavailable, nullptr},
    };
    for (GlobalFunction& global : globals) {
        if (lua_cpcall(state, set_global_function, &global) != 0) {
            std::string message = lua_error_text(state);
            lua_pop(state, 1);
            return tl::unexpected(std::move(message));
        }
    }
    return {};
}

std::optional<LuaScriptArchivePathEntry> resolve_scenario_lua_script(
    const asset_source::InstallationAssetSource& source, std::string_view document_path,
    const engine::AssetServer& server, std::string_view name) {
    std::string path;
    if (auto archived = kelvane_fpk::archive::find_lua_script_source(source.archive_set(), document_path, name))
        path = source_path_text(*archived);
    else if (auto loose = asset_source::find_loose_source_relative(source, document_path, name))
        path = source_path_text(*loose);
    else
        return std::nullopt;
    engine::Handle<LuaScriptAsset> handle = server.load<LuaScriptAsset>(path);
    return LuaScriptArchivePathEntry{std::move(path), std::move(handle)};
}

}  // namespace kelvane_game_assets::lua_script
