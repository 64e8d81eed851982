// The Lua scripts of behaviour documents as dependencies: resolved once per name as written, in the archives or
// among loose files, and a missing one failing the document.
#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/behavior/behavior_asset_loading.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::behavior;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using kelvane_game_data::stable_id::stable_id_from_name;

// An application that loads behaviour documents and their scripts from an installation.
class BehaviorLoadingApp {
public:
    explicit BehaviorLoadingApp(TestInstallation& installation) : app_(installation) {
        engine::init_asset<BehaviorDocumentAsset>(app_.app());
        engine::init_asset<kelvane_game_assets::lua_script::LuaScriptAsset>(app_.app());
        engine::register_asset_loader(app_.app(), BehaviorDocumentAssetLoader{app_.source()});
        engine::register_asset_loader(app_.app(), kelvane_game_assets::lua_script::LuaScriptAssetLoader{});
    }

    // The loaded document, or nullptr with `error` set.
    const BehaviorDocumentAsset* load(std::string_view path) {
        const auto& server = app_.world().resource<engine::AssetServer>();
        const auto handle = server.load<BehaviorDocumentAsset>(path);
        EXPECT_TRUE(
            app_.run_until([&](engine::World&) { return !server.load_state(handle.id().untyped()).is_loading(); }));
        const auto state = server.load_state(handle.id().untyped());
        error = state.is_failed() ? state.error->detail : std::string();
        handles_.push_back(handle);
        return app_.world().resource<engine::Assets<BehaviorDocumentAsset>>().get(handle);
    }

    std::string error;

private:
    AssetTestApp app_;
    std::vector<engine::Handle<BehaviorDocumentAsset>> handles_;
};

TEST(BehaviorScriptDependencies, EachNameAsWrittenIsResolvedOnce) {
    TestInstallation installation;
    installation
        .archive("a.fpk",
                 {{"ai/beh/animal.beh",
                   "<BehaviorSets><s><behaviors><TQBehScript file=\"idle\"/><TQBehScript file=\" idle \"/>"
                   "<TQBehScript file=\"Idle\"/><TQBehScript file=\"near.lua\"/></behaviors></s></BehaviorSets>"},
                  {"ai/beh/idle.lua", "return 1"}})
        .loose("ai/beh/Near.LUA", "return 2");
    BehaviorLoadingApp app(installation);
    const BehaviorDocumentAsset* document = app.load("ai/beh/animal.beh");
    ASSERT_NE(document, nullptr) << app.error;
    ASSERT_EQ(document->scripts.size(), 3u);
    EXPECT_TRUE(document->scripts.contains(stable_id_from_name("idle")));
    EXPECT_EQ(document->scripts.at(stable_id_from_name("Idle")).path, "ai/beh/idle.lua");
    EXPECT_EQ(document->scripts.at(stable_id_from_name("near.lua")).path, "ai/beh/near.lua");
}

TEST(BehaviorScriptDependencies, AMissingScriptFailsTheDocument) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ai/a.beh",
                                    "<BehaviorSets><s><TQBehScript file=\"idle\"/>"
                                    "<TQBehScript file=\"Missing\"/></s></BehaviorSets>"},
                                   {"ai/b.tsk", "<TQAITaskTemplateList/>"},
                                   {"ai/c.beh", "<broken"},
                                   {"ai/idle.lua", ""}});
    BehaviorLoadingApp app(installation);
    EXPECT_EQ(app.load("ai/a.beh"), nullptr);
    EXPECT_NE(app.error.find("behavior script Missing is missing"), std::string::npos);
    const BehaviorDocumentAsset* without_scripts = app.load("ai/b.tsk");
    ASSERT_NE(without_scripts, nullptr) << app.error;
    EXPECT_TRUE(without_scripts->scripts.empty());
    EXPECT_EQ(app.load("ai/c.beh"), nullptr);
    EXPECT_NE(app.error.find("invalid source markup"), std::string::npos);
}

}  // namespace
