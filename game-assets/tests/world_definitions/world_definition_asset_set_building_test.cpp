// The set builder: finishing a load-queue run, which document answers for each key, pruning, the derived tables
// (unlock targets, catalogue order, path width step), the catalogue revision, and documents whose reload failed.
#include <gtest/gtest.h>

#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/tests/world_definitions/world_definition_app_fixture.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace world_definitions_test;
using game_assets_test::TestInstallation;

// Drives the set builder by hand (the systems do not run outside Loading and InGame) until the set is ready.
bool build_until_ready(WorldDefinitionApp& app) {
    return app.run_until([&](engine::World&) {
        build_world_definition_set(app.server(), app.documents(), false, false, app.set());
        return app.set().set_ready;
    });
}

bool load_documents(WorldDefinitionApp& app, std::vector<std::string> documents, std::uint64_t revision = 0) {
    start_world_definition_load_queue(app.set(), std::move(documents), app.server(), revision);
    return build_until_ready(app);
}

// Adds a document by code: present at once, with no load state at the asset server.
WorldDefinitionHandle add_document(WorldDefinitionApp& app, WorldDefinitionAsset document) {
    WorldDefinitionHandle handle =
        app.world().resource_mut<engine::Assets<WorldDefinitionAsset>>().write().add(std::move(document));
    app.set().document_handles.push_back(handle);
    return handle;
}

void rebuild(WorldDefinitionApp& app) {
    rebuild_world_definition_indexes(app.server(), app.documents(), app.set());
}

TEST(WorldDefinitionSetBuilding, FinishesARunWithTheLaterDocumentWinningEachKey) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "timing 60 objects bench objects bin textures t/a.dds"},
                                   {"b.xml", "objects bench timing 30 paths p 301"},
                                   {"c.xml", "objects bin paths q 500"},
                                   {"broken.xml", "fail"}});
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(load_documents(app, {"a.xml", "b.xml", "broken.xml", "c.xml"}));

    const WorldDefinitions& set = app.set();
    EXPECT_FALSE(set.load_in_flight);
    EXPECT_FALSE(set.load_task.has_value());
    EXPECT_EQ(app.listed_paths(), (std::vector<std::string>{"b.xml", "c.xml"}))
        << "a.xml is overridden in every key and broken.xml failed: both are dropped";
    EXPECT_FALSE(set.record_index.contains({51, id("t/a.dds")})) << "a dropped document's dependencies go with it";
    EXPECT_EQ(set.path_width_step_cm, 150);
    EXPECT_FALSE(set.documents_incomplete);
    const BorrowedWorldDefinitions view = *app.borrow();
    EXPECT_EQ(expect_simulation_timing_definition(view).fixed_rate_hz, 30);
    EXPECT_NE(find_object_definition(view, id("bench")), nullptr);
    EXPECT_EQ(set.record_index.at({0, id("bin")}).path()->path(), "c.xml");
}

TEST(WorldDefinitionSetBuilding, AContributingDocumentKeepsItsDependencyTables) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "timing 60 objects bench textures t/a.dds"}});
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(load_documents(app, {"a.xml"}));
    EXPECT_EQ(app.set().record_index.at({51, id("t/a.dds")}).path()->path(), "a.xml");
}

TEST(WorldDefinitionSetBuilding, AnEmptyRunGivesAnEmptyReadySetWithoutAView) {
    TestInstallation installation;
    WorldDefinitionApp app(installation);
    add_document(app, timing_document());
    rebuild(app);
    app.set().document_handles.clear();
    ASSERT_TRUE(load_documents(app, {}));
    EXPECT_TRUE(app.set().record_index.empty());
    EXPECT_TRUE(app.set().singleton_index.empty());
    EXPECT_EQ(app.set().path_width_step_cm, 0);
    EXPECT_FALSE(app.set().documents_incomplete);
    EXPECT_FALSE(app.borrow());
}

TEST(WorldDefinitionSetBuilding, ADocumentStillLoadingStaysListedAndMakesTheSetIncomplete) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"slow.xml", "sleep 500 objects late"}});
    WorldDefinitionApp app(installation);
    add_document(app, timing_document());
    app.set().document_handles.push_back(app.server().load<WorldDefinitionAsset>("slow.xml"));
    rebuild(app);
    EXPECT_EQ(app.set().document_handles.size(), 2u);
    EXPECT_TRUE(app.set().documents_incomplete);
    EXPECT_TRUE(app.borrow()->documents_incomplete);
}

TEST(WorldDefinitionSetBuilding, ARunWaitsForDocumentsOfAnOlderRevision) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "revision timing 60 objects bench"}});
    WorldDefinitionApp app(installation);
    const std::uint64_t revision = app.source().archive_set().archive_overlay_revision();
    ASSERT_TRUE(load_documents(app, {"a.xml"}, revision));
    const WorldDefinitionRecordIndex before = app.set().record_index;

    // A run for a newer revision whose list still holds the document as loaded against the older one.
    WorldDefinitions& set = app.set();
    set.loaded_revision = revision + 1;
    set.load_in_flight = true;
    set.set_ready = false;
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(build_world_definition_set(app.server(), app.documents(), true, true, set));
    EXPECT_TRUE(set.load_in_flight);
    EXPECT_FALSE(set.set_ready);
    EXPECT_EQ(set.record_index, before) << "the previous indexes stay installed";
    EXPECT_FALSE(app.borrow());
}

// A reload that fails leaves the document present with its previous contents and revision. It must not hold the
// set back until some later refresh: the run completes without it and says so.
TEST(WorldDefinitionSetBuilding, ADocumentWhoseReloadFailedDoesNotHoldTheRunBack) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "revision timing 60 objects bench"}, {"b.xml", "revision objects bin"}});
    installation.archive("b.fpk", {{"b.xml", "fail"}});
    WorldDefinitionApp app(installation);
    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.source(), 1, false));
    const std::uint64_t first = app.source().archive_set().archive_overlay_revision();
    ASSERT_TRUE(load_documents(app, {"a.xml", "b.xml"}, first));
    const WorldDefinitionHandle b = app.set().document_handles.at(1);

    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.source(), 1, true));
    const std::uint64_t second = app.source().archive_set().archive_overlay_revision();
    app.server().reload("a.xml");
    app.server().reload("b.xml");
    ASSERT_TRUE(app.run_until([&](engine::World&) {
        return app.server().load_state(b.id().untyped()).is_failed() &&
               app.documents().get(app.set().document_handles.at(0))->archive_revision == second;
    }));
    ASSERT_EQ(app.documents().get(b)->archive_revision, first) << "still present with its earlier contents";

    // Outside a run, the failure alone rebuilds the set without the document.
    ASSERT_TRUE(world_definition_load_failure_counts(app.documents(), b.id()));
    EXPECT_TRUE(build_world_definition_set(app.server(), app.documents(), false, true, app.set()));
    EXPECT_FALSE(app.set().record_index.contains({0, id("bin")}));

    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    ASSERT_TRUE(load_documents(app, {"a.xml", "b.xml"}, second));
    EXPECT_EQ(logs.count("world-definition document failed to reload; the set is built without it", "path", "b.xml"),
              1u);
    EXPECT_EQ(app.listed_paths(), std::vector<std::string>{"a.xml"});
    EXPECT_FALSE(app.set().record_index.contains({0, id("bin")}));
    EXPECT_TRUE(app.borrow());
}

TEST(WorldDefinitionSetBuilding, UnlockTargetsListTheUnlocksThatTargetEachDefinition) {
    TestInstallation installation;
    WorldDefinitionApp app(installation);
    WorldDefinitionAsset document = timing_document();
    document.unlocks = {{id("u1"), id("lion")}, {id("u2"), id("lion")}, {id("u3"), id("zebra")}};
    add_document(app, document);
    rebuild(app);
    std::vector<DefinitionId> lion = {id("u1"), id("u2")};
    std::sort(lion.begin(), lion.end());
    EXPECT_EQ(app.set().unlock_target_index,
              (WorldDefinitionUnlockTargetIndex{{id("lion"), lion}, {id("zebra"), {id("u3")}}}));
}

TEST(WorldDefinitionSetBuilding, CatalogueOrderPutsTypeNamedItemsFirstThenSortTextsThenOrderingNumbers) {
    TestInstallation installation;
    WorldDefinitionApp app(installation);
    WorldDefinitionAsset document = timing_document();
    const auto entry = [](const char* name, const char* sort, const char* type,
                          std::array<std::uint64_t, 3> ordering = {kUnsetCatalogueOrdering, kUnsetCatalogueOrdering,
                                                                   kUnsetCatalogueOrdering}) {
        return CatalogueEntry{id(name), sort, type, ordering};
    };
    document.catalogue = {
        entry("sorted-b", "b", "a"),
        entry("sorted-a", "a", "z"),
        entry("typed-zebra", "", "zebra"),
        entry("typed-ape", "", "ape"),
        entry("tie-2", "t", "", {1, 2, 0}),
        entry("tie-1", "t", "", {1, 1, 9}),
        entry("ab", "ab", ""),
        entry("a", "a", "y"),
    };
    add_document(app, document);
    rebuild(app);

    // Positions number the ids in ascending id order.
    std::vector<DefinitionId> ids;
    for (const CatalogueEntry& item : document.catalogue)
        ids.push_back(item.id);
    std::sort(ids.begin(), ids.end());
    const auto position = [&](const char* name) {
        return static_cast<std::uint64_t>(std::find(ids.begin(), ids.end(), id(name)) - ids.begin());
    };
    std::vector<std::pair<std::uint64_t, DefinitionId>> expected;
    // "sorted-a" and "a" share sort text and ordering: they keep their position order.
    std::vector<const char*> equal = {"sorted-a", "a"};
    std::sort(equal.begin(), equal.end(), [&](const char* l, const char* r) { return position(l) < position(r); });
    for (const char* name : {"typed-ape", "typed-zebra", equal[0], equal[1], "ab", "sorted-b", "tie-1", "tie-2"})
        expected.emplace_back(position(name), id(name));
    std::vector<std::pair<std::uint64_t, DefinitionId>> actual;
    for (const CatalogueOrderEntry& item : app.set().catalogue_order)
        actual.emplace_back(item.position, item.id);
    EXPECT_EQ(actual, expected);
}

TEST(WorldDefinitionSetBuilding, TheCatalogueRevisionMovesOnlyWithTheCatalogueOrUnlocks) {
    TestInstallation installation;
    WorldDefinitionApp app(installation);
    WorldDefinitionAsset document = timing_document();
    document.catalogue = {{id("lion"), "", "lion"}};
    const WorldDefinitionHandle first = add_document(app, document);
    rebuild(app);
    const std::uint64_t revision = app.set().catalogue_revision;

    WorldDefinitionAsset objects;
    objects.objects.push_back({id("bench")});
    add_document(app, objects);
    rebuild(app);
    EXPECT_EQ(app.set().catalogue_revision, revision) << "other records changed";

    WorldDefinitionAsset unlock;
    unlock.unlocks.push_back({id("u"), id("lion")});
    add_document(app, unlock);
    rebuild(app);
    EXPECT_EQ(app.set().catalogue_revision, revision + 1);

    app.world().resource_mut<engine::Assets<WorldDefinitionAsset>>().write().get_mut(first)->catalogue.push_back(
        {id("zebra"), "", "zebra"});
    rebuild(app);
    EXPECT_EQ(app.set().catalogue_revision, revision + 2);
}

TEST(WorldDefinitionSetBuilding, ThePathWidthStepIsTheSmallestHalfWidthOfAnyPresentDocument) {
    TestInstallation installation;
    WorldDefinitionApp app(installation);
    WorldDefinitionAsset overridden;
    overridden.paths.push_back({id("tarmac"), 101, false});
    WorldDefinitionAsset winner = timing_document();
    winner.paths.push_back({id("tarmac"), 400, false});
    winner.paths.push_back({id("dirt"), 250, false});
    add_document(app, overridden);
    add_document(app, winner);
    rebuild(app);
    EXPECT_EQ(app.set().path_width_step_cm, 50) << "overridden records still count";
}

}  // namespace
