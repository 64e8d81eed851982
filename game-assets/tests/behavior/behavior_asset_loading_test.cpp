// Behaviour documents through the asset server: the plugin's loader parses each document and checks its root, and
// fails clearly where the behaviour lowering would take over; every load is timed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/behavior/behavior_asset_loading.hpp"
#include "game-assets/behavior/behavior_document_asset_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::behavior;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

TEST(BehaviorDocumentAssetLoader, DocumentsFailWithTheirRootOrTheMissingLowering) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ai/sets.beh", std::string(kBehaviorLoweringUnavailable)},
        {"ai/templates.tsk", std::string(kBehaviorLoweringUnavailable)},
        {"ai/lower.tsk", "unsupported behavior document root tqaitasktemplatelist"},
        {"ai/other.beh", "unsupported behavior document root Behaviors"},
        {"ai/broken.beh", "invalid source markup"},
    };
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"ai/sets.beh", "<BehaviorSets><Walk><subjects/></Walk></BehaviorSets>"},
                                          {"ai/templates.tsk", "<TQAITaskTemplateList/>"},
                                          {"ai/lower.tsk", "<tqaitasktemplatelist/>"},
                                          {"ai/other.beh", "<Behaviors/>"},
                                          {"ai/broken.beh", "<BehaviorSets>"}});
    AssetTestApp app(installation);
    app.app().add_plugins(BehaviorDocumentAssetPlugin{});
    kelvane_game_assets::asset_source::begin_asset_read_statistics(app.source());

    const auto& server = app.world().resource<engine::AssetServer>();
    std::vector<engine::Handle<BehaviorDocumentAsset>> handles;
    for (const auto& [path, error] : cases)
        handles.push_back(server.load<BehaviorDocumentAsset>(path));
    ASSERT_TRUE(app.run_until([&](engine::World&) {
        for (const auto& handle : handles)
            if (!server.load_state(handle.id().untyped()).is_failed())
                return false;
        return true;
    }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string detail = server.load_state(handles[i].id().untyped()).error->detail;
        EXPECT_NE(detail.find(cases[i].second), std::string::npos) << cases[i].first << ": " << detail;
    }
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(app.source());
    ASSERT_EQ(statistics.by_loader.count("behavior"), 1u);
    EXPECT_EQ(statistics.by_loader.at("behavior").reads, cases.size());
}

}  // namespace
