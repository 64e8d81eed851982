// Loading world-definition documents through the real asset server: every step of a load, its failures, and a small
// complete definition set lowered into its records.
#include <gtest/gtest.h>

#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/world_definitions/world_definition_asset_plugin.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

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

// The verdict on documents that lower to nothing: every step before it ran.
std::string unsupported(std::string_view path) {
    return "unsupported world-definition source " + std::string(path);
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
    // The families, references and actor manifest are all found and the typed binder lowers; the time keeper's
    // document is of no kind the lowering takes.
    EXPECT_EQ(load_error(*app_, "entities/units/lion.xml"), "");
    EXPECT_NE(load_error(*app_, "config/timekeeper.dl").find(unsupported("config/timekeeper.dl")), std::string::npos);
    // A manifest that describes no model adds nothing and is no error; a manifest whose extension the archive lookup
    // does not take is still found as a loose file. Their entity definitions then have no lowering.
    for (const char* path : {"entities/plain_actor.xml", "entities/loose_actor.xml"})
        EXPECT_NE(load_error(*app_, path).find("1 source roots/facts have no typed world-definition binding: entity"),
                  std::string::npos)
            << path;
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

TEST(WorldDefinitionAssetLoaderEndToEnd, ADefinitionSetLoadsIntoItsRecords) {
    TestInstallation installation;
    installation.archive(
        "a.fpk",
        {{"config/timekeeper.xml",
          "<TQTimeKeeper timeScale='60'><TQTIME_HEARTBEAT interval='1'/><TQTIME_SIMTICK interval='0.05'/>"
          "<TQTIME_SLOWTICK interval='5'/></TQTimeKeeper>"},
         {"entities/guests/vip.xml",
          "<guestDefinition id='vip' rarity='rare' f_PreferredAnimalViewFactor='2' initialDeparturePointsQ16='0' "
          "radius='30' moveSpeed='1' patienceTicks='10' memoryCapacity='4' memoryRetentionTicks='100'>"
          "<need kind='hunger'/></guestDefinition>"},
         {"locations/initiallocs.xml",
          "<entries><FALocationEntry name='Africa' locid='loc_africa'/><FALocationEntry name='Asia'/></entries>"}});
    AssetTestApp app(installation);
    app.app().add_plugins(WorldDefinitionAssetPlugin{});
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);

    auto& server = app.world().resource<engine::AssetServer>();
    const auto clock = server.load<WorldDefinitionAsset>("config/timekeeper.xml");
    const auto guest = server.load<WorldDefinitionAsset>("entities/guests/vip.xml");
    const auto locations = server.load<WorldDefinitionAsset>("locations/initiallocs.xml");
    ASSERT_TRUE(app.run_until([&](engine::World&) {
        for (const auto* handle : {&clock, &guest, &locations})
            if (server.load_state(handle->id().untyped()).is_loading())
                return false;
        return true;
    }));
    const auto& assets = app.world().resource<engine::Assets<WorldDefinitionAsset>>();
    for (const auto* handle : {&clock, &guest, &locations}) {
        const auto state = server.load_state(handle->id().untyped());
        ASSERT_FALSE(state.is_failed()) << state.error->detail;
    }

    const WorldDefinitionAsset* timing = assets.get(clock.id());
    ASSERT_NE(timing, nullptr);
    ASSERT_TRUE(timing->simulation_timing);
    EXPECT_EQ(timing->simulation_timing->fixed_rate_hz, 20);
    EXPECT_EQ(timing->simulation_timing->ticks_per_zoo_day, 28800U);
    EXPECT_TRUE(timing->guests.empty());

    const WorldDefinitionAsset* guests = assets.get(guest.id());
    ASSERT_NE(guests, nullptr);
    ASSERT_EQ(guests->guests.size(), 1U);
    EXPECT_EQ(guests->guests[0].id, kelvane_game_data::stable_id::stable_id_from_name("vip"));
    EXPECT_FALSE(guests->simulation_timing);

    const WorldDefinitionAsset* places = assets.get(locations.id());
    ASSERT_NE(places, nullptr);
    ASSERT_EQ(places->locations.size(), 2U);
    const auto africa = kelvane_game_data::stable_id::stable_id_from_name("africa");
    const auto& first = places->locations[0].id == africa ? places->locations[0] : places->locations[1];
    EXPECT_EQ(first.id, africa);
    EXPECT_EQ(first.name_key_id, kelvane_game_data::stable_id::stable_id_from_name("loc_africa"));

    EXPECT_TRUE(logs.events().empty()) << logs.events().front().message;
}

}  // namespace
