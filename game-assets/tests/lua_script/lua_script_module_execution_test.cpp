// Scripts running as modules: include and dofile resolve from the archives relative to the calling module and run
// each module once per state; loadfile is never offered.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/lua_script/lua_chunk_conversion.hpp"
#include "game-assets/lua_script/lua_sandbox.hpp"
#include "game-assets/lua_script/lua_script_asset_loading_plugin.hpp"
#include "game-assets/lua_script/lua_script_module_execution.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/lua_script/lua_chunk_test_support.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::lua_script;
using game_assets_test::TestInstallation;

using Scripts = std::vector<std::pair<std::string, std::string>>;

// A script host over archived scripts, with its own store: a script counts as loaded once `finish_load` put it
// there.
class ScriptHost {
public:
    explicit ScriptHost(const Scripts& scripts, const Scripts& loose = {}, const LuaSandboxSettings& settings = {}) {
        installation_.archive("scripts.fpk", scripts);
        for (const auto& [path, text] : loose)
            installation_.loose(path, text);
        index_ = std::make_unique<LuaScriptArchivePathIndex>(LuaScriptArchivePathIndex{0, installation_.source(), {}});
        std::vector<std::string> listed;
        for (const auto& [path, text] : scripts)
            listed.push_back(path);
        index_->paths = build_lua_script_archive_paths(listed, [&](const std::string& asset_path) {
            const engine::AssetIndex id = provider_->reserve();
            ids_[asset_path] = id;
            return engine::Handle<LuaScriptAsset>(
                provider_->make_strong(engine::AssetId<LuaScriptAsset>(id).untyped(), std::nullopt));
        });
        auto state = create_lua_sandbox_state(settings);
        state_ = std::move(*state);
        context_.index = index_.get();
        context_.assets = &store_;
        EXPECT_TRUE(install_lua_script_include_functions(L(), context_).has_value());
    }

    lua_State* L() { return state_.get(); }
    LuaScriptModuleContext& context() { return context_; }
    const LuaScriptArchivePathIndex& index() const { return *index_; }

    void finish_load(const std::string& path) {
        auto bytes = kelvane_game_assets::asset_source::read_installation_source_bytes(index_->source_state, path);
        ASSERT_TRUE(bytes.has_value()) << path;
        if (path.ends_with(".bin")) {
            auto converted = convert_lua_chunk(*bytes);
            ASSERT_TRUE(converted.has_value()) << converted.error().message;
            bytes = std::move(*converted);
        }
        store_.insert(engine::AssetId<LuaScriptAsset>(ids_.at(path)),
                      LuaScriptAsset{std::make_shared<const std::vector<std::byte>>(std::move(*bytes))});
    }
    void finish_all_loads() {
        for (const auto& [path, id] : ids_)
            finish_load(path);
    }

    // Runs a module at the top level; "ok" or the error text.
    std::string run(const std::string& path) {
        const LuaScriptArchivePathEntry& entry = index_->paths.at(path);
        auto ran = execute_lua_script_module(L(), entry.asset_path, entry.handle, store_, context_.executed_modules,
                                             context_.calling_modules);
        EXPECT_TRUE(context_.calling_modules.empty());
        return ran ? std::string("ok") : ran.error();
    }

    std::string global(const char* name) {
        lua_getglobal(L(), name);
        std::string text;
        if (lua_isnil(L(), -1))
            text = "nil";
        else if (lua_isboolean(L(), -1))
            text = lua_toboolean(L(), -1) ? "true" : "false";
        else
            text = lua_error_text(L());
        lua_pop(L(), 1);
        return text;
    }

private:
    TestInstallation installation_;
    std::unique_ptr<LuaScriptArchivePathIndex> index_;
    std::shared_ptr<engine::AssetHandleProvider> provider_ =
        std::make_shared<engine::AssetHandleProvider>(engine::type_id<LuaScriptAsset>(), "LuaScriptAsset");
    engine::Assets<LuaScriptAsset> store_{provider_};
    std::map<std::string, engine::AssetIndex> ids_;
    LuaStatePtr state_;
    LuaScriptModuleContext context_;
};

TEST(LuaScriptModuleExecution, EachModuleRunsOncePerState) {
    ScriptHost host(Scripts{{"scripts/main.lua",
                             "log = (log or '') .. 'main<' include('lib') include('lib') dofile('lib') "
                             "include('scripts/lib.lua') log = log .. '>'"},
                            {"scripts/lib.lua", "log = (log or '') .. 'lib'"}});
    host.finish_all_loads();
    EXPECT_EQ(host.run("scripts/main.lua"), "ok");
    EXPECT_EQ(host.global("log"), "main<lib>");
    EXPECT_EQ(host.run("scripts/main.lua"), "ok");
    EXPECT_EQ(host.global("log"), "main<lib>") << "a module that ran does not run again";
    EXPECT_EQ(host.context().executed_modules.size(), 2u);
}

TEST(LuaScriptModuleExecution, IncludeCyclesReturn) {
    ScriptHost host(Scripts{{"scripts/a.lua", "log = (log or '') .. 'a<' include('b') log = log .. '>'"},
                            {"scripts/b.lua", "log = (log or '') .. 'b<' include('a') log = log .. '>'"}});
    host.finish_all_loads();
    EXPECT_EQ(host.run("scripts/a.lua"), "ok");
    EXPECT_EQ(host.global("log"), "a<b<>>");
}

TEST(LuaScriptModuleExecution, ResolutionFailures) {
    ScriptHost host(Scripts{{"scripts/main.lua", "include('nothere')"}, {"scripts/lib.lua", ""}},
                    Scripts{{"scripts/loose.lua", "loose = true"}});
    host.finish_all_loads();
    EXPECT_EQ(host.run("scripts/main.lua"), "Lua dependency nothere does not resolve from scripts/main.lua");
    EXPECT_TRUE(host.context().executed_modules.count(host.index().paths.at("scripts/lib.lua").handle.id().value()) ==
                0);

    EXPECT_TRUE(resolve_lua_script_module_source(host.index(), "scripts/main.lua", "lib").has_value());
    EXPECT_TRUE(resolve_lua_script_module_source(host.index(), "other/x.lua", "scripts/lib.lua").has_value());
    EXPECT_TRUE(resolve_lua_script_module_source(host.index(), "scripts/main.lua", "lib.luac").has_value())
        << "another script extension is tried";
    EXPECT_FALSE(resolve_lua_script_module_source(host.index(), "scripts/main.lua", "loose.lua").has_value())
        << "a loose file is not an indexed script";

    // Code the host runs directly is no module: include has nothing to resolve from.
    ASSERT_TRUE(load_lua_chunk(host.L(), lua_test::bytes_of("include('lib')"), "=host").has_value());
    ASSERT_NE(lua_pcall(host.L(), 0, 0, 0), 0);
    EXPECT_EQ(lua_error_text(host.L()), "Lua include has no calling module");
    lua_pop(host.L(), 1);
}

TEST(LuaScriptModuleExecution, UnloadedAndFailedModulesAreRetried) {
    ScriptHost host(Scripts{{"scripts/first.lua", "local ok, e = pcall(include, 'late') late_error = e"},
                            {"scripts/second.lua", "include('late')"},
                            {"scripts/late.lua", "late_runs = (late_runs or 0) + 1"},
                            {"scripts/flaky.lua",
                             "flaky_runs = (flaky_runs or 0) + 1 "
                             "if flaky_runs == 1 then error('first run fails', 0) end"},
                            {"scripts/third.lua",
                             "local ok, e = pcall(include, 'flaky') flaky_error = e "
                             "include('flaky') include('flaky')"}});
    host.finish_load("scripts/first.lua");
    host.finish_load("scripts/second.lua");
    EXPECT_EQ(host.run("scripts/first.lua"), "ok");
    EXPECT_EQ(host.global("late_error"), "Lua dependency is not loaded");
    EXPECT_EQ(host.global("late_runs"), "nil");

    host.finish_load("scripts/late.lua");
    EXPECT_EQ(host.run("scripts/second.lua"), "ok");
    EXPECT_EQ(host.global("late_runs"), "1");

    host.finish_load("scripts/flaky.lua");
    host.finish_load("scripts/third.lua");
    EXPECT_EQ(host.run("scripts/third.lua"), "ok");
    EXPECT_EQ(host.global("flaky_error"), "first run fails");
    EXPECT_EQ(host.global("flaky_runs"), "2") << "the failed run did not count as executed";
}

TEST(LuaScriptModuleExecution, FunctionArgumentsAndResults) {
    ScriptHost host(Scripts{{"scripts/main.lua",
                             "result_count = select('#', include('ret')) "
                             "include(42) "
                             "local ok, e = pcall(include) no_argument = e "
                             "ok, e = pcall(include, '\\255') bad_text = e "
                             "ok, e = pcall(loadfile, 'scripts/ret.lua') loadfile_error = e "
                             "ok, e = pcall(loadfile, {}) loadfile_table = e "
                             "ok, e = pcall(include, 'thrower') thrown = type(e) == 'table' and e.code"},
                            {"scripts/ret.lua", "return 1, 2, 3"},
                            {"scripts/42.lua", "number_module = true"},
                            {"scripts/thrower.lua", "error({code = 7})"}});
    host.finish_all_loads();
    EXPECT_EQ(host.run("scripts/main.lua"), "ok");
    EXPECT_EQ(host.global("result_count"), "0") << "include returns no values";
    EXPECT_EQ(host.global("number_module"), "true") << "a number names the module of its text";
    EXPECT_NE(host.global("no_argument").find("bad argument #1"), std::string::npos) << host.global("no_argument");
    EXPECT_NE(host.global("no_argument").find("string expected, got no value"), std::string::npos);
    EXPECT_NE(host.global("bad_text").find("string is not valid UTF-8"), std::string::npos);
    EXPECT_EQ(host.global("loadfile_error"), "Lua loadfile is not exposed by the live asset runtime");
    EXPECT_NE(host.global("loadfile_table").find("bad argument #1"), std::string::npos);
    EXPECT_EQ(host.global("thrown"), "7") << "a module's error value reaches the includer unchanged";
}

TEST(LuaScriptModuleExecution, PrecompiledModulesRunAndErrorsNameTheModule) {
    lua_test::lua50::Function compiled;
    compiled.constants = {3.0, std::string("compiled")};
    compiled.code = {lua_test::lua50::abx(lua_test::lua50::LOADK, 0, 0),
                     lua_test::lua50::abx(lua_test::lua50::SETGLOBAL, 0, 1),
                     lua_test::lua50::abc(lua_test::lua50::RETURN, 0, 1, 0)};
    const auto chunk = lua_test::lua50::assemble(compiled);
    ScriptHost host(
        Scripts{{"scripts/main.lua", "include('compiled.lua')"},
                {"scripts/compiled.bin", std::string(reinterpret_cast<const char*>(chunk.data()), chunk.size())},
                {"scripts/fails.lua", "\nlocal x = nil + 1"}});
    host.finish_all_loads();
    EXPECT_EQ(host.run("scripts/main.lua"), "ok");
    EXPECT_EQ(host.global("compiled"), "3");
    EXPECT_EQ(host.run("scripts/fails.lua"), "scripts/fails.lua:2: attempt to perform arithmetic on a nil value");
}

struct HostileScript {
    const char* name;
    const char* source;
    // The start of the error the run ends with.
    const char* error;
};

// Scripts that crashed, froze or aborted the game end as a Lua error or the budget error; the process lives on,
// the budget error is logged with the script's path, and the state runs the next script.
TEST(LuaScriptModuleExecution, HostileScriptsEndAndTheStateStaysUsable) {
    const std::string budget(kLuaBudgetExceeded);
    const HostileScript scripts[] = {
        {"unpack over the whole integer range",
         "local t = {} for k = 0, 40 do t[-2^31 + k] = k end unpack(t, -2^31, 2^31 - 1)", "too many results to unpack"},
        {"unpack of more values than the stack takes", "unpack({}, 1, 1e6)", "too many results to unpack"},
        {"an 800 KB pattern through gfind", "for x in string.gfind('a', string.rep('(', 800000)) do end",
         "bad argument #2 to 'gfind' (pattern too long)"},
        {"an error value after the memory is full",
         "local t = {} pcall(function() while true do t[#t + 1] = {} end end) error(12345, 0)", "12345"},
        {"an endless loop", "while true do end", budget.c_str()},
        {"a tail call passing ever more values", "local function g(...) return g(1, ...) end g()", budget.c_str()},
        {"an exponential pattern", "return ('a'):rep(16):find(('a*'):rep(16) .. 'b')", budget.c_str()},
        {"gsub over a long subject", "string.gsub(string.rep('a', 5e5), '.-.-.-b', '')", budget.c_str()},
        {"a repeated empty string, then a result beyond memory",
         "assert(string.rep('', 1e9) == '') string.rep('x', 2^40)", "resulting string too large"},
        {"a finaliser through newproxy",
         "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end",
         "attempt to call global 'newproxy' (a nil value)"},
        {"an endless loop caught by pcall", "local function f() while true do end end while true do pcall(f) end",
         budget.c_str()},
        {"an endless loop caught by xpcall",
         "local function f() while true do end end while true do xpcall(f, function() while true do end end) end",
         budget.c_str()},
        {"endless coroutines", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
         budget.c_str()},
        {"an include whose error text does not fit the memory left",
         "local name, t, e = ('a'):rep(1000), {} pcall(function() while true do t[#t + 1] = {} end end) "
         "for i = 1, 3 do e = select(2, pcall(include, name)) if e ~= 'not enough memory' then break end end "
         "t = nil error(e, 0)",
         "not enough memory"},
        {"a megabyte copied by each instruction", "local s = string.rep('x', 2^20) while true do local t = s .. s end",
         budget.c_str()},
    };
    for (const HostileScript& script : scripts) {
        kelvane_testing::logging::LogCapture log;
        ScriptHost host(Scripts{{"scripts/hostile.lua", script.source}, {"scripts/after.lua", "after = 'ran'"}}, {},
                        LuaSandboxSettings{.memory_limit_bytes = 16u << 20,
                                           .instruction_budget = 2'000'000,
                                           .time_limit = std::chrono::milliseconds(1000)});
        host.finish_all_loads();
        const std::string error = host.run("scripts/hostile.lua");
        EXPECT_EQ(error.find(script.error), error.find("scripts/hostile.lua:1: ") == 0 ? 23u : 0u)
            << script.name << ": " << error;
        EXPECT_EQ(log.count("lua script exceeded its instruction budget", "script", "scripts/hostile.lua"),
                  error == budget ? 1u : 0u)
            << script.name;
        EXPECT_EQ(host.run("scripts/after.lua"), "ok") << script.name;
        EXPECT_EQ(host.global("after"), "ran") << script.name;
    }
}

// Loading a module and reading a requested name are work done in C, which the instruction count alone never sees:
// a loop of a few instructions that retries a large failing module, or hands a long name to include or loadfile,
// would otherwise repeat that work until the time limit ends it. Each repetition is counted in `calls`.
TEST(LuaScriptModuleExecution, IncludeWorkCountsAgainstTheBudget) {
    const std::string comment = "--" + std::string(std::size_t{1} << 20, 'c');
    const struct {
        const char* name;
        std::string source;
    } cases[] = {
        {"a large module that fails and is retried", "calls = 0 while true do pcall(include, 'big') end"},
        {"a long name for loadfile",
         "calls = 0 local s = string.rep('a', 2^20) while true do calls = calls + 1 pcall(loadfile, s) end"},
        {"a long name that is not UTF-8",
         "calls = 0 local s = string.rep('a', 2^20) .. '\\255' while true do calls = calls + 1 pcall(include, s) end"},
        {"a long name that does not resolve",
         "calls = 0 local s = string.rep('a', 2^20) while true do calls = calls + 1 pcall(dofile, s) end"},
    };
    for (const auto& c : cases) {
        kelvane_testing::logging::LogCapture log;
        ScriptHost host(Scripts{{"scripts/main.lua", c.source},
                                {"scripts/big.lua", "calls = calls + 1 error('again', 0) " + comment}},
                        {},
                        LuaSandboxSettings{.memory_limit_bytes = 64u << 20,
                                           .instruction_budget = 500'000,
                                           .time_limit = std::chrono::milliseconds(2000)});
        host.finish_all_loads();
        EXPECT_EQ(host.run("scripts/main.lua"), kLuaBudgetExceeded) << c.name;
        const std::string calls = host.global("calls");
        EXPECT_LT(std::stoi(calls), 100) << c.name << ": the budget allows about 30 such calls, " << calls << " ran";
    }
}

TEST(LuaScriptModuleExecution, EveryTopLevelRunHasAFreshBudget) {
    ScriptHost host(Scripts{{"scripts/a.lua", "for i = 1, 3e5 do end"}, {"scripts/b.lua", "for i = 1, 3e5 do end"}}, {},
                    LuaSandboxSettings{.instruction_budget = 1'000'000});
    host.finish_all_loads();
    EXPECT_EQ(host.run("scripts/a.lua"), "ok");
    EXPECT_EQ(host.run("scripts/b.lua"), "ok") << "the first run's instructions do not count against the second";
}

// The whole way as a script host takes it: the plugin indexes and loads the archived scripts through the asset
// server, and a module pulls in others, a converted precompiled one among them, by the names scripts use.
TEST(LuaScriptModuleExecution, ModulesComeFromTheAssetServer) {
    lua_test::lua50::Function compiled;
    compiled.constants = {3.0, std::string("compiled")};
    compiled.code = {lua_test::lua50::abx(lua_test::lua50::LOADK, 0, 0),
                     lua_test::lua50::abx(lua_test::lua50::SETGLOBAL, 0, 1),
                     lua_test::lua50::abc(lua_test::lua50::RETURN, 0, 1, 0)};
    const auto chunk = lua_test::lua50::assemble(compiled);
    TestInstallation installation;
    installation
        .archive("x300_000.fpk",
                 {{"Scripts\\Main.lua",
                   "include('lib') dofile('LIB.lua') include('helpers\\\\util') "
                   "for _, name in ipairs({'loose', '../top'}) do "
                   "  local ok, e = pcall(include, name) failures = (failures or '') .. e .. ';' "
                   "end"},
                  {"scripts/lib.lua", "log = (log or '') .. 'lib'"},
                  {"scripts/helpers/util.bin", std::string(reinterpret_cast<const char*>(chunk.data()), chunk.size())}})
        .loose("scripts/loose.lua", "loose = true")
        .loose("top.lua", "top = true");
    game_assets_test::AssetTestApp app(installation);
    app.app().add_plugins(LuaScriptAssetLoadingPlugin{});
    ASSERT_TRUE(app.run_until([](engine::World& world) {
        return !lua_script_archive_loads_pending(world.resource<LuaScriptArchivePathIndex>(),
                                                 world.resource<engine::AssetServer>(),
                                                 world.resource<engine::Assets<LuaScriptAsset>>());
    }));

    const auto& index = app.world().resource<LuaScriptArchivePathIndex>();
    const auto& scripts = app.world().resource<engine::Assets<LuaScriptAsset>>();
    auto state = create_lua_sandbox_state();
    ASSERT_TRUE(state.has_value());
    LuaScriptModuleContext context;
    ASSERT_TRUE(install_lua_script_include_functions(state->get(), context).has_value());
    context.index = &index;
    context.assets = &scripts;
    const LuaScriptArchivePathEntry& main = index.paths.at("scripts/main.lua");
    auto ran = execute_lua_script_module(state->get(), main.asset_path, main.handle, scripts, context.executed_modules,
                                         context.calling_modules);
    ASSERT_TRUE(ran.has_value()) << ran.error();

    lua_State* L = state->get();
    const auto global = [&](const char* name) {
        lua_getglobal(L, name);
        std::string text = lua_isnil(L, -1) ? "nil" : lua_error_text(L);
        lua_pop(L, 1);
        return text;
    };
    EXPECT_EQ(global("log"), "lib");
    EXPECT_EQ(global("compiled"), "3");
    EXPECT_EQ(global("failures"),
              "Lua dependency loose does not resolve from Scripts/Main.lua;"
              "Lua dependency ../top does not resolve from Scripts/Main.lua;")
        << "loose files are never run as modules";
    EXPECT_EQ(global("loose"), "nil");
    EXPECT_EQ(global("top"), "nil");
}

// A scenario host runs the script its document names, found with the entry's own letter case; another module that
// includes the same script by name reaches it through the archive index. Both name one asset, so the script runs
// once in the state.
TEST(LuaScriptModuleExecution, AScriptRunByTheHostIsNotRunAgainByAnInclude) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"Maps\\Zoo\\Intro.lua", "runs = (runs or 0) + 1"},
                                          {"maps/zoo/other.lua", "include('intro')"}});
    game_assets_test::AssetTestApp app(installation);
    app.app().add_plugins(LuaScriptAssetLoadingPlugin{});
    const auto scenario_script = resolve_scenario_lua_script(app.source(), "maps/zoo/scenario.xml",
                                                             app.world().resource<engine::AssetServer>(), "intro");
    ASSERT_TRUE(scenario_script.has_value());
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        const auto& server = world.resource<engine::AssetServer>();
        return !lua_script_archive_loads_pending(world.resource<LuaScriptArchivePathIndex>(), server,
                                                 world.resource<engine::Assets<LuaScriptAsset>>()) &&
               server.is_loaded(scenario_script->handle.id().untyped());
    }));

    const auto& index = app.world().resource<LuaScriptArchivePathIndex>();
    const auto& scripts = app.world().resource<engine::Assets<LuaScriptAsset>>();
    EXPECT_EQ(index.paths.at("maps/zoo/intro.lua").asset_path, "Maps/Zoo/Intro.lua") << "the entry keeps its case";
    auto state = create_lua_sandbox_state();
    ASSERT_TRUE(state.has_value());
    LuaScriptModuleContext context;
    ASSERT_TRUE(install_lua_script_include_functions(state->get(), context).has_value());
    context.index = &index;
    context.assets = &scripts;
    for (const LuaScriptArchivePathEntry* entry : {&*scenario_script, &index.paths.at("maps/zoo/other.lua")}) {
        auto ran = execute_lua_script_module(state->get(), entry->asset_path, entry->handle, scripts,
                                             context.executed_modules, context.calling_modules);
        ASSERT_TRUE(ran.has_value()) << ran.error();
    }
    lua_getglobal(state->get(), "runs");
    EXPECT_EQ(lua_tointeger(state->get(), -1), 1);
    lua_pop(state->get(), 1);
}

}  // namespace
