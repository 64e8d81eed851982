// The world-definition plugin's two systems in a running application: when they run, what a refresh lists and
// reloads, and how the set follows a change of the installed archives.
#include <gtest/gtest.h>

#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/tests/world_definitions/world_definition_app_fixture.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_refresh_and_indexing.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace world_definitions_test;
using game_assets_test::TestInstallation;
using kelvane_game_assets::asset_source::set_installation_archive_enabled;

constexpr const char* kGameContext = "<context><TQBinderRoot><b path=\"Entities/Objects\"/></TQBinderRoot></context>";

// A base archive with a time keeper, an AI document and one entity, and a second archive, switched off at first,
// that replaces the entity.
void base_installation(TestInstallation& installation, const char* replaced_bench) {
    installation.archive("a.fpk", {{"config/gamectxt.xml", kGameContext},
                                   {"entities/objects/bench.xml", "revision objects bench"},
                                   {"ai/faai.xml", "revision guests family"},
                                   {"config/timekeeper.xml", "revision timing 60"},
                                   {"readme.txt", "not a document"}});
    installation.archive("b.fpk", {{"entities/objects/bench.xml", replaced_bench}});
}

std::uint64_t revision(WorldDefinitionApp& app) {
    return app.source().archive_set().archive_overlay_revision();
}

bool wait_for_revision(WorldDefinitionApp& app, std::uint64_t wanted) {
    return app.run_until([&](engine::World& world) {
        const auto& set = world.resource<WorldDefinitions>();
        return set.loaded_revision == wanted && set.set_ready && !set.load_in_flight;
    });
}

// Whether the set was marked changed in each frame, seen right after the indexing.
struct SetChangeProbe {
    std::vector<bool> frames;
};

TEST(WorldDefinitionRefresh, TheFirstFrameInLoadingStartsARunOverTheOrderedDocumentList) {
    TestInstallation installation;
    base_installation(installation, "revision objects bench");
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, false));
    app.update();
    EXPECT_FALSE(app.set().loaded_revision) << "no refresh outside Loading and InGame";
    app.enter(GamePhase::Loading);
    app.update();
    EXPECT_EQ(app.set().loaded_revision, revision(app));
    EXPECT_EQ(app.set().documents_total, 3u);
    EXPECT_TRUE(app.set().asset_server.has_value());
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    EXPECT_EQ(app.listed_paths(),
              (std::vector<std::string>{"config/timekeeper.xml", "ai/faai.xml", "entities/objects/bench.xml"}));
    const BorrowedWorldDefinitions view = *app.borrow();
    EXPECT_NE(view.asset_server, nullptr);
    EXPECT_NE(find_object_definition(view, id("bench")), nullptr);
    EXPECT_NE(find_guest_definition(view, id("family")), nullptr);
}

TEST(WorldDefinitionRefresh, AnUnchangedRevisionLeavesTheSetUntouched) {
    TestInstallation installation;
    base_installation(installation, "revision objects bench");
    WorldDefinitionApp app(installation);
    app.app().init_resource<SetChangeProbe>();
    app.app().add_systems(engine::PreUpdate,
                          engine::system([](engine::Res<WorldDefinitions> set, engine::ResMut<SetChangeProbe> probe) {
                              probe.write().frames.push_back(set.is_changed());
                          }).after(index_world_definition_asset_set));
    app.enter(GamePhase::Loading);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    app.update();
    app.world().resource<SetChangeProbe>().frames.clear();
    app.update(2);
    EXPECT_EQ(app.world().resource<SetChangeProbe>().frames, (std::vector<bool>{false, false}));
}

TEST(WorldDefinitionRefresh, ArchiveChangesWaitForLoadingOrInGame) {
    TestInstallation installation;
    base_installation(installation, "revision objects bench objects bin");
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, false));
    app.enter(GamePhase::MainMenu);
    app.update(3);
    EXPECT_FALSE(app.set().loaded_revision) << "no refresh before the first Loading";

    app.enter(GamePhase::Loading);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    app.enter(GamePhase::MainMenu);
    const std::uint64_t before = revision(app);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, true));
    app.update(3);
    EXPECT_EQ(app.set().loaded_revision, before);

    app.enter(GamePhase::InGame);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    EXPECT_NE(find_object_definition(*app.borrow(), id("bin")), nullptr);
}

TEST(WorldDefinitionRefresh, StaleDocumentsAreReloadedInPlaceAndListedOnce) {
    TestInstallation installation;
    base_installation(installation, "revision objects bench objects bin");
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, false));
    app.enter(GamePhase::InGame);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    const WorldDefinitionHandle bench = app.set().record_index.at({0, id("bench")});

    for (const bool enabled : {true, false, true}) {
        ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, enabled));
        ASSERT_TRUE(wait_for_revision(app, revision(app)));
    }
    const auto listed = app.listed_paths();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "entities/objects/bench.xml"), 1);
    EXPECT_EQ(app.set().record_index.at({0, id("bin")}), bench) << "the same handle, reloaded in place";
    EXPECT_EQ(app.documents().get(bench)->archive_revision, revision(app));
}

TEST(WorldDefinitionRefresh, OnlyDocumentsThatCarryARevisionAreReloaded) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"config/timekeeper.xml", "revision timing 60"},
                                   {"ai/faai.xml", "guests family"},
                                   {"ai/guestmgr.xml", "revision guests student"}});
    installation.archive("b.fpk", {{"ai/faai.xml", "guests family guests tourist"},
                                   {"ai/guestmgr.xml", "revision guests student guests pensioner"}});
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, false));
    app.enter(GamePhase::InGame);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));

    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, true));
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    const BorrowedWorldDefinitions view = *app.borrow();
    EXPECT_EQ(find_guest_definition(view, id("tourist")), nullptr) << "a document without a revision stays as loaded";
    EXPECT_NE(find_guest_definition(view, id("pensioner")), nullptr);
}

TEST(WorldDefinitionRefresh, AFailedReloadIsReportedAndLeftOutOfTheSet) {
    TestInstallation installation;
    base_installation(installation, "fail");
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, false));
    app.enter(GamePhase::InGame);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));

    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, true));
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    EXPECT_EQ(logs.count("world-definition document failed to reload; the set is built without it", "path",
                         "entities/objects/bench.xml"),
              1u);
    const BorrowedWorldDefinitions view = *app.borrow();
    EXPECT_EQ(find_object_definition(view, id("bench")), nullptr);
    EXPECT_NE(find_guest_definition(view, id("family")), nullptr);
}

// A load begun under one archive revision that is still under way when the archives change again: whether it ends
// with the old revision stamped on it or fails because the revision moved under it, the set must come to hold the
// document as the current archives have it, and must not wait for it for good.
TEST(WorldDefinitionRefresh, ALoadUnderWayWhenTheArchivesChangeIsLoadedAgainForTheNewRevision) {
    struct Case {
        const char* name;
        // Whether the held load is a reload of a document the set already holds, or its first load.
        bool reload;
        const char* faai;
    };
    const Case cases[] = {
        {"first load, old revision stamped", false, "revision hold faai guests family"},
        {"first load, fails on the change", false, "revision hold faai unchanged guests family"},
        {"reload, old revision stamped", true, "revision hold faai guests family"},
        {"reload, fails on the change", true, "revision hold faai unchanged guests family"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation installation;
        installation.archive("a.fpk", {{"config/timekeeper.xml", "revision timing 60"}, {"ai/faai.xml", c.faai}});
        installation.archive("b.fpk", {{"ai/guestmgr.xml", "revision guests student"}});
        installation.archive("c.fpk", {{"ai/staffmgr.xml", "revision guests pensioner"}});
        WorldDefinitionApp app(installation);
        ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, false));
        ASSERT_TRUE(set_installation_archive_enabled(app.source(), 2, false));
        std::optional<LoadHold> hold;
        if (c.reload) {
            hold.emplace("faai");
            hold->open();
            app.enter(GamePhase::Loading);
            ASSERT_TRUE(wait_for_revision(app, revision(app)));
            hold.reset();
            hold.emplace("faai");
            ASSERT_TRUE(set_installation_archive_enabled(app.source(), 1, true));
            app.update();
        } else {
            hold.emplace("faai");
            app.enter(GamePhase::Loading);
        }
        ASSERT_TRUE(app.run_until([&](engine::World&) { return hold->reached(); }));
        ASSERT_TRUE(set_installation_archive_enabled(app.source(), 2, true));
        app.update();
        hold->open();

        ASSERT_TRUE(wait_for_revision(app, revision(app))) << "the set waits for good";
        const BorrowedWorldDefinitions view = *app.borrow();
        EXPECT_NE(find_guest_definition(view, id("family")), nullptr);
        EXPECT_NE(find_guest_definition(view, id("pensioner")), nullptr);
        EXPECT_EQ(find_guest_definition(view, id("student")) != nullptr, c.reload);
    }
}

TEST(WorldDefinitionRefresh, AMissingGameContextIsLoggedAndTheFixedDocumentsStillLoad) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"entities/objects/bench.xml", "objects bench"},
                                   {"config/timekeeper.xml", "timing 60"},
                                   {"config/adoption.xml", "objects adoption"}});
    WorldDefinitionApp app(installation);
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    app.enter(GamePhase::Loading);
    ASSERT_TRUE(wait_for_revision(app, revision(app)));
    EXPECT_EQ(logs.count("could not read game context binder directories"), 1u);
    EXPECT_EQ(app.listed_paths(), (std::vector<std::string>{"config/timekeeper.xml", "config/adoption.xml"}));
}

TEST(WorldDefinitionAssetPlugin, KeepsASetInsertedBeforeItIsBuilt) {
    TestInstallation installation;
    game_assets_test::AssetTestApp app(installation);
    WorldDefinitions inserted;
    inserted.catalogue_revision = 9;
    app.app().insert_resource(std::move(inserted));
    app.app().add_plugins(WorldDefinitionAssetPlugin{});
    EXPECT_EQ(app.world().resource<WorldDefinitions>().catalogue_revision, 9u);
    EXPECT_TRUE(app.world().contains_resource<engine::Assets<WorldDefinitionAsset>>());
}

TEST(WorldDefinitionAssetPluginDeathTest, NeedsTheInstallationSource) {
    EXPECT_DEATH(
        {
            kelvane_testing::harness::HeadlessApp app;
            app.app().add_plugins(engine::AssetPlugin());
            app.app().add_plugins(WorldDefinitionAssetPlugin{});
        },
        "resource .*InstallationAssetSource does not exist");
}

}  // namespace
