// Iterating one kind of record, and the lookups derived from the keyed ones.
#include <gtest/gtest.h>

#include <memory>

#include "game-assets/tests/world_definitions/world_definition_document_fixtures.hpp"
#include "game-assets/world_definitions/world_definition_iteration_and_derived_lookups.hpp"

namespace {

using namespace world_definitions_test;

template <class Range>
std::vector<DefinitionId> ids_of(const Range& range) {
    std::vector<DefinitionId> ids;
    for (const auto& record : range)
        ids.push_back(record.id);
    return ids;
}

std::vector<DefinitionId> sorted(std::vector<DefinitionId> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(WorldDefinitionIteration, YieldsTheFoundRecordsOfOneKindInIdOrder) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset first = timing_document();
    first.guests = {{id("family")}, {id("tourist")}};
    WorldDefinitionAsset second;
    second.guests = {{id("student")}};
    second.research = {{id("vet-science")}};
    definitions.add(first);
    const WorldDefinitionHandle unloaded = definitions.add(second);
    definitions.index();

    const BorrowedWorldDefinitions view = definitions.view();
    EXPECT_EQ(ids_of(for_each_guest_definition(view)), sorted({id("family"), id("tourist"), id("student")}));
    EXPECT_TRUE(ids_of(for_each_tour_view_definition(view)).empty());

    definitions.documents().remove(unloaded.id());
    EXPECT_EQ(ids_of(for_each_guest_definition(definitions.view())), sorted({id("family"), id("tourist")}))
        << "an indexed guest whose document is not loaded is skipped";
    EXPECT_TRUE(ids_of(for_each_research_definition(definitions.view())).empty());
}

TEST(WorldDefinitionIteration, UnlocksTargetingADefinitionSkipThoseNotFound) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset document = timing_document();
    document.unlocks = {{id("u1"), id("lion")}, {id("u2"), id("lion")}};
    definitions.add(document);
    definitions.index();
    definitions.set().unlock_target_index = {{id("lion"), sorted({id("u1"), id("u2"), id("gone")})}};

    const BorrowedWorldDefinitions view = definitions.view();
    EXPECT_EQ(ids_of(for_each_unlock_targeting_definition(view, id("lion"))), sorted({id("u1"), id("u2")}));
    EXPECT_TRUE(ids_of(for_each_unlock_targeting_definition(view, id("zebra"))).empty());
}

// An iterator carries what it walks with, so it stays usable once the sequence that made it is gone.
TEST(WorldDefinitionIteration, UnlockIteratorsOutliveTheirSequence) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset document = timing_document();
    document.unlocks = {{id("u1"), id("lion")}, {id("u2"), id("lion")}};
    definitions.add(document);
    definitions.index();
    definitions.set().unlock_target_index = {{id("lion"), sorted({id("u1"), id("u2")})}};

    auto unlocks = std::make_unique<UnlocksTargetingDefinition>(
        for_each_unlock_targeting_definition(definitions.view(), id("lion")));
    auto unlock = unlocks->begin();
    const auto end = unlocks->end();
    unlocks.reset();
    std::vector<DefinitionId> ids;
    for (; unlock != end; ++unlock)
        ids.push_back(unlock->id);
    EXPECT_EQ(ids, sorted({id("u1"), id("u2")}));
}

TEST(DerivedWorldDefinitionLookups, VehicleSeatsAndShowStagesAreFoundByTheirOtherKeys) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset document = timing_document();
    document.vehicle_seats = {{id("seat-a"), id("train"), 1},
                              {id("seat-b"), id("train"), 1},
                              {id("seat-c"), id("train"), 2},
                              {id("seat-d"), id("boat"), 1}};
    document.show_stages = {{id("stage"), id("stage-alt")}};
    definitions.add(document);
    definitions.index();
    const BorrowedWorldDefinitions view = definitions.view();

    EXPECT_EQ(find_vehicle_seat_by_vehicle_and_index(view, id("train"), 1)->id, std::min(id("seat-a"), id("seat-b")))
        << "the smaller seat id of two with the same number";
    EXPECT_EQ(find_vehicle_seat_by_vehicle_and_index(view, id("train"), 2)->id, id("seat-c"));
    EXPECT_EQ(find_vehicle_seat_by_vehicle_and_index(view, id("boat"), 2), nullptr);
    EXPECT_EQ(find_show_stage_definition_by_secondary_id(view, id("stage-alt"))->id, id("stage"));
    EXPECT_EQ(find_show_stage_definition_by_secondary_id(view, id("stage")), nullptr);
}

TEST(DerivedWorldDefinitionLookups, CanonicalFencesAreFollowedOneStep) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset document = timing_document();
    document.fences = {{id("self"), id("self")},
                       {id("orphan"), id("missing")},
                       {id("first"), id("second")},
                       {id("second"), id("third")},
                       {id("third"), id("third")}};
    definitions.add(document);
    definitions.index();
    const BorrowedWorldDefinitions view = definitions.view();

    const struct {
        const char* fence;
        const char* resolved;
    } cases[] = {{"self", "self"}, {"orphan", "orphan"}, {"first", "second"}, {"second", "third"}};
    for (const auto& c : cases)
        EXPECT_EQ(resolve_canonical_fence_definition(view, id(c.fence))->id, id(c.resolved)) << c.fence;
    EXPECT_EQ(resolve_canonical_fence_definition(view, id("unknown")), nullptr);
}

TEST(DerivedWorldDefinitionLookups, StaffRequestControllersShareTheirIdInOneRun) {
    StandaloneDefinitionSet definitions;
    WorldDefinitionAsset document = timing_document();
    const std::vector<DefinitionId> ids = sorted({id("feed"), id("clean"), id("water")});
    for (const DefinitionId& controller : ids) {
        const int copies = controller == id("clean") ? 3 : 1;
        for (int i = 0; i < copies; ++i)
            document.staff_request_controllers.push_back({controller});
    }
    definitions.add(document);
    definitions.index();
    const BorrowedWorldDefinitions view = definitions.view();

    const auto clean = find_staff_request_controller_entries(view, id("clean"));
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->size(), 3u);
    for (const StaffRequestControllerDefinition& controller : *clean)
        EXPECT_EQ(controller.id, id("clean"));
    EXPECT_EQ(find_staff_request_controller_entries(view, id("feed"))->size(), 1u);

    const auto unknown = find_staff_request_controller_entries(view, id("unknown"));
    ASSERT_TRUE(unknown) << "all documents loaded: an id without controllers has none";
    EXPECT_TRUE(unknown->empty());

    definitions.set().documents_incomplete = true;
    EXPECT_FALSE(find_staff_request_controller_entries(definitions.view(), id("unknown")))
        << "with a document missing, absence proves nothing";
}

}  // namespace
