// The Lua scripts of behaviour documents as dependencies: resolved once per reference as written, in the archives
// or among loose files, loaded with the document, and a missing one failing the document.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"
#include "game-assets/behavior/behavior_script_dependencies.hpp"
#include "game-assets/lua_script/lua_script_asset_loading.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::behavior;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using kelvane_game_data::stable_id::stable_id_from_name;

// Documents whose lines are script references, registered in order as the behaviour loader registers the
// references of its tasks.
class ScriptReferenceLoader final : public engine::AssetLoader<BehaviorDocumentAsset> {
public:
    explicit ScriptReferenceLoader(kelvane_game_assets::asset_source::InstallationAssetSource source)
        : source_(std::move(source)) {}
    std::vector<std::string> extensions() const override { return {"refs"}; }
    tl::expected<BehaviorDocumentAsset, engine::AssetLoaderError> load(engine::Reader& reader,
                                                                       const engine::NoSettings&,
                                                                       engine::LoadContext& context) const override {
        const auto bytes = reader.read_to_end();
        std::istringstream lines(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        BehaviorDocumentAsset asset;
        for (std::string reference; std::getline(lines, reference);)
            if (auto registered = register_behavior_script_dependency(asset.scripts, source_, context.path().path(),
                                                                      context, reference);
                !registered)
                return tl::unexpected(engine::AssetLoaderError{registered.error().message});
        return asset;
    }

private:
    kelvane_game_assets::asset_source::InstallationAssetSource source_;
};

class ScriptReferenceApp {
public:
    explicit ScriptReferenceApp(TestInstallation& installation) : app_(installation) {
        engine::init_asset<BehaviorDocumentAsset>(app_.app());
        engine::init_asset<kelvane_game_assets::lua_script::LuaScriptAsset>(app_.app());
        engine::register_asset_loader(app_.app(), ScriptReferenceLoader{app_.source()});
        engine::register_asset_loader(app_.app(), kelvane_game_assets::lua_script::LuaScriptAssetLoader{});
    }

    // The document once it and its scripts have loaded, or nullptr with `error` set.
    const BehaviorDocumentAsset* load(std::string_view path) {
        const auto& server = app_.world().resource<engine::AssetServer>();
        const auto handle = server.load<BehaviorDocumentAsset>(path);
        const auto settled = [&](engine::World&) {
            const auto state = server.recursive_dependency_load_state(handle.id().untyped());
            return state.is_loaded() || state.is_failed() || server.load_state(handle.id().untyped()).is_failed();
        };
        EXPECT_TRUE(app_.run_until(settled));
        const auto state = server.load_state(handle.id().untyped());
        error = state.is_failed() ? state.error->detail : std::string();
        with_scripts = server.is_loaded_with_dependencies(handle.id().untyped());
        handles_.push_back(handle);
        return app_.world().resource<engine::Assets<BehaviorDocumentAsset>>().get(handle);
    }

    std::string error;
    bool with_scripts = false;

private:
    AssetTestApp app_;
    std::vector<engine::Handle<BehaviorDocumentAsset>> handles_;
};

TEST(BehaviorScriptDependencies, EachReferenceAsWrittenIsResolvedOnce) {
    TestInstallation installation;
    installation
        .archive("a.fpk", {{"ai/beh/animal.refs", "idle\nidle\nIdle\nshared\\walk.lua\nnear.lua"},
                           {"ai/beh/idle.lua", "return 1"},
                           {"shared/walk.lua", "return 2"}})
        .loose("ai/beh/Near.LUA", "return 3");
    ScriptReferenceApp app(installation);
    const BehaviorDocumentAsset* document = app.load("ai/beh/animal.refs");
    ASSERT_NE(document, nullptr) << app.error;
    EXPECT_TRUE(app.with_scripts) << "the scripts are loaded dependencies of the document";
    std::map<std::string, std::string> paths;
    for (const char* reference : {"idle", "Idle", "shared\\walk.lua", "near.lua"}) {
        const auto found = document->scripts.find(stable_id_from_name(reference));
        ASSERT_NE(found, document->scripts.end()) << reference;
        paths[reference] = found->second.path;
    }
    EXPECT_EQ(document->scripts.size(), 4u) << "two spellings of one file are two entries";
    EXPECT_EQ(paths["idle"], "ai/beh/idle.lua");
    EXPECT_EQ(paths["Idle"], "ai/beh/idle.lua");
    EXPECT_EQ(paths["shared\\walk.lua"], "shared/walk.lua");
    EXPECT_EQ(paths["near.lua"], "ai/beh/near.lua") << "a loose script next to the document";
}

TEST(BehaviorScriptDependencies, AMissingScriptFailsTheDocument) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ai/a.refs", "idle\nMissing\nidle"}, {"ai/empty.refs", ""}, {"ai/idle.lua", ""}});
    ScriptReferenceApp app(installation);
    EXPECT_EQ(app.load("ai/a.refs"), nullptr);
    EXPECT_TRUE(app.error.ends_with("behavior script Missing is missing")) << app.error;
    const BehaviorDocumentAsset* without_scripts = app.load("ai/empty.refs");
    ASSERT_NE(without_scripts, nullptr) << app.error;
    EXPECT_TRUE(without_scripts->scripts.empty());
}

}  // namespace
