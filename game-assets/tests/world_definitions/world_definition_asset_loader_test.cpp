// Loading world-definition documents through the real asset server, up to the lowering of their records, which
// fails every load visibly until it exists.
#include <gtest/gtest.h>

#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/world_definitions/world_definition_asset_plugin.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

// The error of the finished load; empty when it loaded.
std::string load_error(AssetTestApp& app, std::string_view path) {
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto handle = server.load<WorldDefinitionAsset>(path);
    EXPECT_TRUE(app.run_until([&](engine::World&) { return !server.load_state(handle.id().untyped()).is_loading(); }));
    const auto state = server.load_state(handle.id().untyped());
    return state.is_failed() ? state.error->detail : std::string();
}

std::string lowering_unavailable(std::string_view path) {
    return "world-definition source lowering is not available yet; " + std::string(path) + " cannot be lowered";
}

class WorldDefinitionAssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        installation_.archive(
            "a.fpk",
            {{"entities/units/lion.xml",
              "<TQTypedBinder binderType='Lion' actorfile='Models/Lion.tqm'><types><entity><Cat/></entity></types>"
              "<part base='mane'/></TQTypedBinder>"},
             {"entities/units/cat.xml", "<TQTypedBinder binderType='Cat'/>"},
             {"entities/units/mane.xml", "<Part/>"},
             {"models/lion.tqm", "<tqm><TQM modelname='models/lion.nif'/></tqm>"},
             {"config/timekeeper.dl", "<TimeKeeper/>"},
             {"entities/no_actor.xml", "<Entity actorfile='entities/none.tqm'/>"},
             {"entities/plain_actor.xml", "<Entity actorfile='entities/notes.xml'/>"},
             {"entities/notes.xml", "<Notes/>"},
             {"entities/archived_actor.xml", "<Entity actorfile='actors/a.xdr'/>"},
             {"actors/a.xdr", "<kfm/>"},
             {"entities/loose_actor.xml", "<Entity actorfile='actors/b.xdr'/>"},
             {"entities/missing_base.xml", "<Entity base='nowhere'/>"},
             {"entities/unparsed.xml", "<Entity"}});
        installation_.loose("actors/b.xdr", "<kfm/>");
        app_.emplace(installation_);
        app_->app().add_plugins(WorldDefinitionAssetPlugin{});
    }

    TestInstallation installation_;
    std::optional<AssetTestApp> app_;
};

TEST_F(WorldDefinitionAssetLoaderTest, EveryStepBeforeLoweringRuns) {
    // The families, references and actor manifest are all found; the load then stops at the lowering.
    EXPECT_NE(load_error(*app_, "entities/units/lion.xml").find(lowering_unavailable("entities/units/lion.xml")),
              std::string::npos);
    EXPECT_NE(load_error(*app_, "config/timekeeper.dl").find(lowering_unavailable("config/timekeeper.dl")),
              std::string::npos);
    // A manifest that describes no model adds nothing and is no error; a manifest whose extension the archive lookup
    // does not take is still found as a loose file.
    for (const char* path : {"entities/plain_actor.xml", "entities/loose_actor.xml"})
        EXPECT_NE(load_error(*app_, path).find(lowering_unavailable(path)), std::string::npos) << path;
}

TEST_F(WorldDefinitionAssetLoaderTest, FailuresBeforeLoweringNameTheirCause) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"entities/no_actor.xml", "entities/no_actor.xml references missing actor manifest entities/none.tqm"},
        {"entities/archived_actor.xml", "entities/archived_actor.xml references missing actor manifest actors/a.xdr"},
        {"entities/missing_base.xml", "entities/missing_base.xml references missing source document nowhere"},
        {"entities/unparsed.xml", "invalid source markup in entities/unparsed.xml"},
    };
    for (const Case& c : cases) {
        const std::string error = load_error(*app_, c.path);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(error.find("lowering"), std::string::npos) << c.path << ": " << error;
    }
}

TEST_F(WorldDefinitionAssetLoaderTest, AFailedLoadIsTimed) {
    const auto& source = app_->source();
    kelvane_game_assets::asset_source::begin_asset_read_statistics(source);
    EXPECT_FALSE(load_error(*app_, "entities/unparsed.xml").empty());
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(source);
    ASSERT_EQ(statistics.by_loader.count("world_definition"), 1U);
    EXPECT_EQ(statistics.by_loader.at("world_definition").reads, 1U);
}

}  // namespace
