// Lua scripts as assets in a running application: the loader, the plugin's index of archived scripts with its
// refresh and readiness check, and the scripts a scenario document names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/lua_script/lua_script_archive_path_index.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"
#include "game-assets/lua_script/lua_script_asset_loading_plugin.hpp"
#include "game-assets/lua_script/lua_script_module_execution.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/lua_script/lua_chunk_test_support.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using namespace kelvane_game_assets::lua_script;
using game_assets_test::TestInstallation;
using kelvane_game_assets::asset_source::InstallationAssetSource;
using namespace lua_test::lua50;

std::string text_of(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// compiled = 3
std::string lua50_setting_global() {
    Function f;
    f.constants = {3.0, std::string("compiled")};
    f.code = {abx(LOADK, 0, 0), abx(SETGLOBAL, 0, 1), abc(RETURN, 0, 1, 0)};
    return text_of(assemble(f));
}

// An application with the installation as its default asset source and the Lua script plugin.
class ScriptApp {
public:
    explicit ScriptApp(TestInstallation& installation) {
        auto registration = installation.registration();
        source_ = std::make_unique<InstallationAssetSource>(registration.source);
        engine::register_asset_source(app_.app(), engine::AssetSourceId(), registration.builder);
        app_.app().add_plugins(engine::AssetPlugin());
        app_.world().insert_resource(registration.source);
        app_.app().add_plugins(LuaScriptAssetLoadingPlugin{});
    }

    engine::World& world() { return app_.world(); }
    const InstallationAssetSource& source() const { return *source_; }
    const engine::AssetServer& server() { return world().resource<engine::AssetServer>(); }
    const engine::Assets<LuaScriptAsset>& scripts() { return world().resource<engine::Assets<LuaScriptAsset>>(); }
    const LuaScriptArchivePathIndex& index() { return world().resource<LuaScriptArchivePathIndex>(); }
    void update() { app_.update(); }

    // Updates until every handle is loaded or failed (loads run on other threads: the wait is bounded by time),
    // then once more.
    void settle(const std::vector<engine::UntypedAssetId>& ids) {
        EXPECT_TRUE(app_.run_until([&](engine::World&) {
            for (const auto& id : ids) {
                const auto kind = server().load_state(id).kind;
                if (kind != engine::LoadStateKind::Loaded && kind != engine::LoadStateKind::Failed)
                    return false;
            }
            return true;
        }));
        update();
    }

private:
    kelvane_testing::harness::HeadlessApp app_;
    std::unique_ptr<InstallationAssetSource> source_;
};

TEST(LuaScriptAssetLoader, PrecompiledChunksAreConvertedAndSourceIsKept) {
    const std::string lua50 = lua50_setting_global();
    TestInstallation installation;
    installation.archive("scripts.fpk", {{"scripts/a.bin", lua50},
                                         {"scripts/b.LUAC", lua50},
                                         {"scripts/c.Bin", lua50},
                                         {"scripts/d.lua", lua50},
                                         {"scripts/e.lua", ""},
                                         {"scripts/f.lua", "compiled = 'text'"},
                                         {"scripts/g.bin", "not a chunk"}});
    ScriptApp app(installation);
    std::map<std::string, engine::Handle<LuaScriptAsset>> handles;
    std::vector<engine::UntypedAssetId> ids;
    for (const char* path : {"scripts/a.bin", "scripts/b.LUAC", "scripts/c.Bin", "scripts/d.lua", "scripts/e.lua",
                             "scripts/f.lua", "scripts/g.bin"}) {
        handles[path] = app.server().load<LuaScriptAsset>(path);
        ids.push_back(handles[path].id().untyped());
    }
    app.settle(ids);

    const auto bytes = [&](const char* path) -> std::vector<std::byte> {
        const LuaScriptAsset* asset = app.scripts().get(handles[path].id());
        return asset != nullptr ? *asset->bytes : std::vector<std::byte>{};
    };
    const auto run = [&](const char* path) { return lua_test::run_chunk(bytes(path)); };
    for (const char* precompiled : {"scripts/a.bin", "scripts/b.LUAC", "scripts/c.Bin"}) {
        ASSERT_TRUE(app.server().is_loaded(handles[precompiled].id().untyped())) << precompiled;
        EXPECT_EQ(text_of(bytes(precompiled)).substr(0, 5), "\x1bLuaQ") << precompiled;
        EXPECT_EQ(run(precompiled), "") << precompiled;
    }
    EXPECT_EQ(text_of(bytes("scripts/d.lua")), lua50) << "a .lua file is used as it is";
    EXPECT_EQ(run("scripts/d.lua"), "error: precompiled lua chunk is not in the interpreter's own format");
    ASSERT_TRUE(app.server().is_loaded(handles["scripts/e.lua"].id().untyped()));
    EXPECT_TRUE(bytes("scripts/e.lua").empty());
    EXPECT_EQ(text_of(bytes("scripts/f.lua")), "compiled = 'text'");

    const engine::LoadState failed = app.server().load_state(handles["scripts/g.bin"].id().untyped());
    ASSERT_EQ(failed.kind, engine::LoadStateKind::Failed);
    EXPECT_NE(failed.error->message().find("not a precompiled lua chunk"), std::string::npos)
        << failed.error->message();
}

TEST(LuaScriptArchivePathIndex, ScriptPathsAreKeyedByTheirLookupKey) {
    const std::vector<std::string> listed = {
        "Scripts\\Zoo\\Main.LUA", "a/b.LUAC", "scripts/zoo/main.lua", "a/c.Bin", "a/d.txt", "a/.lua", "..", "x/lua",
        "x/file.lua.bak"};
    std::vector<std::string> asked;
    const auto paths = build_lua_script_archive_paths(listed, [&](const std::string& asset_path) {
        asked.push_back(asset_path);
        return engine::Handle<LuaScriptAsset>::weak(
            engine::AssetId<LuaScriptAsset>(engine::AssetIndex{static_cast<std::uint32_t>(asked.size()), 0}));
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"Scripts/Zoo/Main.LUA", "a/b.LUAC", "scripts/zoo/main.lua", "a/c.Bin"}));
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths.at("a/b.luac").asset_path, "a/b.LUAC");
    EXPECT_EQ(paths.at("a/c.bin").asset_path, "a/c.Bin");
    const LuaScriptArchivePathEntry& main = paths.at("scripts/zoo/main.lua");
    EXPECT_EQ(main.asset_path, "scripts/zoo/main.lua") << "the later of two paths with one key wins";
    EXPECT_EQ(main.handle.id().index()->index, 3u);
}

TEST(LuaScriptArchivePathIndex, RefreshFollowsTheArchiveSetAndLoadsEveryScript) {
    TestInstallation installation;
    installation
        .archive("base.fpk",
                 {{"scripts/a.lua", "a = 1"}, {"scripts/b.bin", lua50_setting_global()}, {"docs/readme.txt", "x"}})
        .archive("mod.fpk", {{"scripts/c.lua", "c = 1"}, {"scripts/broken.luac", "garbage"}});
    ScriptApp app(installation);

    EXPECT_FALSE(app.index().source_generation.has_value());
    EXPECT_TRUE(app.index().paths.empty());
    EXPECT_TRUE(lua_script_archive_loads_pending(app.index(), app.server(), app.scripts())) << "not built yet";

    app.update();
    ASSERT_EQ(app.index().source_generation, std::optional<std::uint64_t>(0));
    std::vector<std::string> keys;
    std::vector<engine::UntypedAssetId> ids;
    for (const auto& [key, entry] : app.index().paths) {
        keys.push_back(key);
        ids.push_back(entry.handle.id().untyped());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"scripts/a.lua", "scripts/b.bin", "scripts/broken.luac", "scripts/c.lua"}));

    app.settle(ids);
    EXPECT_FALSE(lua_script_archive_loads_pending(app.index(), app.server(), app.scripts()))
        << "every script is loaded or failed";
    EXPECT_TRUE(app.server().load_state(app.index().paths.at("scripts/broken.luac").handle.id().untyped()).is_failed());

    // Without a change the index stays as it is.
    app.update();
    std::vector<engine::UntypedAssetId> again;
    for (const auto& [key, entry] : app.index().paths)
        again.push_back(entry.handle.id().untyped());
    EXPECT_EQ(again, ids);

    // Switching the mod archive off raises the revision: the index is rebuilt without its scripts.
    ASSERT_TRUE(app.source().archive_set().rebuild_archive_overlay(1, false).has_value());
    app.update();
    EXPECT_EQ(app.index().source_generation, std::optional<std::uint64_t>(1));
    keys.clear();
    for (const auto& [key, entry] : app.index().paths)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"scripts/a.lua", "scripts/b.bin"}));
}

TEST(LuaScriptArchivePathIndex, AnArchiveWithoutScriptsGivesAnEmptyIndex) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"docs/readme.txt", "x"}});
    ScriptApp app(installation);
    app.update();
    EXPECT_TRUE(app.index().paths.empty());
    EXPECT_FALSE(lua_script_archive_loads_pending(app.index(), app.server(), app.scripts()));
}

TEST(LuaScriptAssetLoadingPlugin, AnIndexTheWorldHoldsStaysAsItIs) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"scripts/a.lua", "a = 1"}});
    auto registration = installation.registration();
    kelvane_testing::harness::HeadlessApp app;
    engine::register_asset_source(app.app(), engine::AssetSourceId(), registration.builder);
    app.app().add_plugins(engine::AssetPlugin());
    app.world().insert_resource(registration.source);
    app.world().insert_resource(LuaScriptArchivePathIndex{7, registration.source, {}});
    app.app().add_plugins(LuaScriptAssetLoadingPlugin{});
    EXPECT_EQ(app.world().resource<LuaScriptArchivePathIndex>().source_generation, std::optional<std::uint64_t>(7));
    EXPECT_TRUE(app.world().contains_resource<engine::Assets<LuaScriptAsset>>());
}

struct ScenarioScript {
    std::string name;
    int passes_through = 0;
};

TEST(ScenarioLuaScriptReferences, ResolvedScriptsStartLoadingAndTheRestAreLeftOut) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"Maps\\Zoo\\Intro.lua", "intro = 1"}, {"scripts/shared.lua", "s = 1"}})
        .loose("maps/zoo/outro.lua", "outro = 1");
    ScriptApp app(installation);
    const std::vector<ScenarioScript> references = {
        {"intro", 1}, {"missing", 2}, {"scripts/shared.lua", 3}, {"outro.lua", 4}};
    const auto resolved = resolve_scenario_lua_script_references<ScenarioScript>(app.source(), "maps/zoo/scenario.xml",
                                                                                 app.server(), references);
    ASSERT_EQ(resolved.size(), 3u);
    EXPECT_EQ(resolved[0].reference.passes_through, 1);
    EXPECT_EQ(resolved[0].asset_path, "Maps/Zoo/Intro.lua");
    EXPECT_EQ(resolved[1].reference.passes_through, 3);
    EXPECT_EQ(resolved[1].asset_path, "scripts/shared.lua");
    EXPECT_EQ(resolved[2].reference.name, "outro.lua");
    EXPECT_EQ(resolved[2].asset_path, "maps/zoo/outro.lua");

    std::vector<engine::UntypedAssetId> ids;
    for (const auto& script : resolved)
        ids.push_back(script.handle.id().untyped());
    app.settle(ids);
    for (const auto& script : resolved)
        EXPECT_TRUE(app.server().is_loaded(script.handle.id().untyped())) << script.asset_path;
}

}  // namespace
