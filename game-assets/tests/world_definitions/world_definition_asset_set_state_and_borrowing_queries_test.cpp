// The active set's precedence classes, the indexes one document contributes, borrowing a ready view, and the keyed
// and singleton lookups through it.
#include <gtest/gtest.h>

#include "game-assets/tests/world_definitions/world_definition_document_fixtures.hpp"

namespace {

using namespace world_definitions_test;

TEST(WorldDefinitionPrecedenceClass, OrdersTheTimeKeeperThenConfigurationThenTheRest) {
    const struct {
        const char* path;
        std::uint8_t expected;
    } cases[] = {
        {"config/timekeeper.xml", 0},
        {"CONFIG\\TimeKeeper.XML", 0},
        {"config/timekeeper.xml.bak", 1},
        {"config/adoption.xml", 1},
        {"Config\\status.xml", 1},
        {"configs/timekeeper.xml", 2},
        {"config", 2},
        {"conf", 2},
        {"ai/faai.xml", 2},
        {"entities/objects/bench.xml", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(world_definition_document_precedence_class(c.path), c.expected) << c.path;
}

TEST(WorldDefinitionIndexing, OneDocumentContributesEveryKindUnderItsOwnKey) {
    WorldDefinitionAsset document = timing_document();
    document.staff.push_back({id("keeper"), id("vet")});
    document.facilities.push_back({id("vet"), id("keeper")});
    document.maintenance_definitions.push_back({id("sweep"), id("sweep-alt")});
    document.fame_thresholds.push_back({id("ignored"), 0});
    document.fame_thresholds.push_back({id("ignored-too"), 5});
    document.texture_paths.push_back({"textures/a.dds", id("textures/a.dds")});
    StandaloneDefinitionSet definitions;
    const WorldDefinitionHandle handle = definitions.add(document);
    definitions.index();

    const auto key = [](WorldDefinitionRecordKind kind, DefinitionId value) {
        return WorldDefinitionIndexKey{static_cast<std::uint8_t>(kind), value};
    };
    const WorldDefinitionRecordIndex expected = {
        {key(WorldDefinitionRecordKind::Facilities, id("vet")), handle},
        {key(WorldDefinitionRecordKind::MaintenanceDefinitions, id("sweep")), handle},
        {key(WorldDefinitionRecordKind::Staff, id("keeper")), handle},
        {key(WorldDefinitionRecordKind::FameThresholds, id("fame-threshold:0")), handle},
        {key(WorldDefinitionRecordKind::FameThresholds, id("fame-threshold:5")), handle},
        {key(WorldDefinitionRecordKind::MaintenanceDefinitionsBySecondaryId, id("sweep-alt")), handle},
        {key(WorldDefinitionRecordKind::FacilitiesBySecondaryId, id("keeper")), handle},
        {key(WorldDefinitionRecordKind::StaffBySecondaryId, id("vet")), handle},
    };
    // Dependency tables are indexed by the set builder, not per document.
    EXPECT_EQ(definitions.set().record_index, expected);
    EXPECT_EQ(definitions.set().singleton_index,
              (WorldDefinitionSingletonIndex{
                  {static_cast<std::uint8_t>(WorldDefinitionSingletonKey::SimulationTiming), handle}}));
}

TEST(WorldDefinitionIndexing, TheLaterDocumentWinsEachKey) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset first = timing_document(30);
    first.objects.push_back({id("bench")});
    first.objects.push_back({id("bin")});
    WorldDefinitionAsset second = timing_document(60);
    second.objects.push_back({id("bench")});
    definitions.add(first);
    const WorldDefinitionHandle later = definitions.add(second);
    definitions.index();
    const BorrowedWorldDefinitions view = definitions.view();
    EXPECT_EQ(find_simulation_timing_definition(view)->fixed_rate_hz, 60);
    EXPECT_EQ(definitions.set().record_index.at({0, id("bench")}), later);
    EXPECT_NE(definitions.set().record_index.at({0, id("bin")}), later);
}

TEST(BorrowReadyWorldDefinitions, IsRefusedUntilTheSetIsReady) {
    StandaloneDefinitionSet empty;
    EXPECT_FALSE(empty.borrow()) << "no documents";

    StandaloneDefinitionSet untimed;
    WorldDefinitionAsset objects;
    objects.objects.push_back({id("bench")});
    untimed.add(objects);
    untimed.index();
    EXPECT_FALSE(untimed.borrow()) << "no simulation timing";

    StandaloneDefinitionSet loading;
    loading.add(timing_document());
    loading.index();
    loading.set().load_in_flight = true;
    EXPECT_FALSE(loading.borrow()) << "a load-queue run in flight";
    loading.set().load_in_flight = false;
    ASSERT_TRUE(loading.borrow());
    EXPECT_EQ(loading.view().document_handles.size(), 1u);
    EXPECT_EQ(loading.view().asset_server, nullptr);
}

TEST(KeyedWorldDefinitionLookups, FindTheFirstRecordOfTheIndexedDocumentUnderTheirOwnKind) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset document = timing_document();
    document.facilities.push_back({id("kiosk"), id("kiosk-alt")});
    document.staff.push_back({id("keeper"), id("kiosk")});
    document.objects.push_back({id("bench")});
    document.paths.push_back({id("tarmac"), 300, false});
    document.paths.push_back({id("tarmac"), 500, true});
    definitions.add(document);
    definitions.index();
    const BorrowedWorldDefinitions view = definitions.view();

    EXPECT_NE(find_facility_definition(view, id("kiosk")), nullptr);
    EXPECT_EQ(find_staff_definition(view, id("kiosk")), nullptr) << "indexed under kind 2 only";
    EXPECT_EQ(find_staff_definition_by_secondary_id(view, id("kiosk"))->id, id("keeper"));
    EXPECT_EQ(find_staff_definition(view, id("keeper"))->secondary_id, id("kiosk"));
    EXPECT_EQ(find_facility_definition_by_secondary_id(view, id("kiosk-alt"))->id, id("kiosk"));
    EXPECT_EQ(find_path_definition(view, id("tarmac"))->width_cm, 300) << "the first of two records with the id";
    EXPECT_EQ(find_object_definition(view, id("table")), nullptr);
}

TEST(KeyedWorldDefinitionLookups, ConsultOnlyTheDocumentTheIndexNames) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset earlier = timing_document();
    earlier.objects.push_back({id("bench")});
    WorldDefinitionAsset later;
    later.objects.push_back({id("bench")});
    definitions.add(earlier);
    const WorldDefinitionHandle named = definitions.add(later);
    definitions.index();
    definitions.documents().remove(named.id());
    const BorrowedWorldDefinitions view = definitions.view();
    EXPECT_EQ(find_object_definition(view, id("bench")), nullptr) << "the earlier document is not tried";
}

TEST(SingletonWorldDefinitionLookups, AnswerFromTheIndexedDocumentOnly) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset staff = timing_document();
    staff.staff_manager = StaffManagerPolicy{};
    WorldDefinitionAsset shows;
    ShowPlatformUpgrades upgrades;
    upgrades.purchase_canopy_cents = 50'000;
    shows.show_platform_upgrades = upgrades;
    shows.staff_manager = StaffManagerPolicy{};
    definitions.add(staff);
    const WorldDefinitionHandle later = definitions.add(shows);
    definitions.index();

    const BorrowedWorldDefinitions view = definitions.view();
    EXPECT_EQ(&expect_simulation_timing_definition(view), find_simulation_timing_definition(view));
    EXPECT_EQ(find_show_platform_upgrades(view)->purchase_canopy_cents, 50'000);
    EXPECT_EQ(find_tour_scoring_policy(view), nullptr);

    definitions.documents().remove(later.id());
    EXPECT_EQ(find_staff_manager_policy(definitions.view()), nullptr)
        << "the earlier document's value is not consulted";
}

TEST(SingletonWorldDefinitionLookupsDeathTest, AViewWhoseTimingDocumentWentStops) {
    StandaloneDefinitionSet definitions;
    const WorldDefinitionHandle handle = definitions.add(timing_document());
    definitions.index();
    definitions.documents().remove(handle.id());
    const BorrowedWorldDefinitions view = definitions.view();
    EXPECT_DEATH(expect_simulation_timing_definition(view), "world-definition readiness requires simulation timing");
}

}  // namespace
