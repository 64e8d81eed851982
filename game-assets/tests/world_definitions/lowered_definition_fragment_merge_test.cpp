// Folding definition fragments into one world definition: list order, environments by key, singleton values
// supplied twice, the duplicate-id check over the finished lists and the finished show scheduling.
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane_game_assets::world_definitions::lower {
namespace {

DefinitionId id_with_first_byte(std::uint8_t first, std::uint8_t last = 0) {
    DefinitionId id;
    id.bytes[0] = first;
    id.bytes[15] = last;
    return id;
}

tl::expected<WorldDefinitionLoweringAccumulator, WorldDefinitionLoweringError> merge_all(
    std::vector<LoweredDefinitionFragment> fragments) {
    WorldDefinitionLoweringAccumulator merged;
    for (LoweredDefinitionFragment& fragment : fragments)
        if (auto result = merge_lowered_definition_fragment(merged, std::move(fragment)); !result)
            return tl::unexpected(result.error());
    return merged;
}

TEST(FragmentMergeTest, ListsAppendInFragmentOrderAndEnvironmentsCombineByKey) {
    LoweredDefinitionFragment first;
    first.objects = {{id_with_first_byte(3)}, {id_with_first_byte(1)}};
    lowering_table_entry_for_document(first, id_with_first_byte(9));
    lowering_table_entry_for_document(first, id_with_first_byte(9));
    LoweredDefinitionFragment second;
    second.objects = {{id_with_first_byte(2)}};
    second.environments = {{.id = id_with_first_byte(8)}, {.id = id_with_first_byte(9)}};
    const auto merged = merge_all({std::move(first), std::move(second)});
    ASSERT_TRUE(merged);
    EXPECT_EQ(
        merged->definition.objects,
        (std::vector<ObjectDefinition>{{id_with_first_byte(3)}, {id_with_first_byte(1)}, {id_with_first_byte(2)}}));
    EXPECT_EQ(merged->definition.environments,
              (std::vector<EnvironmentDefinition>{{.id = id_with_first_byte(9)}, {.id = id_with_first_byte(8)}}));
}

TEST(FragmentMergeTest, ASingletonValueSuppliedTwiceFailsWithTheFirstSlotInOrder) {
    struct Case {
        void (*fill)(LoweredDefinitionFragment&);
        std::string message;  // empty: merges
    };
    const Case cases[] = {
        {[](LoweredDefinitionFragment& f) { f.zoo_admission = ZooAdmissionPriceDefinition{}; },
         "duplicate resolved zoo_admission"},
        {[](LoweredDefinitionFragment& f) {
             f.tour_scoring = TourScoringPolicy{};
             f.staff_manager = StaffManagerPolicy{};
         },
         "duplicate resolved staff_manager"},
        {[](LoweredDefinitionFragment& f) { f.show_presentation_interval_nanos = 5; },
         "duplicate resolved show presentation interval"},
        {[](LoweredDefinitionFragment& f) { f.show_editor_interval_nanos = 0; },
         "duplicate resolved show editor interval"},
        {[](LoweredDefinitionFragment& f) { f.biome_detail_placement = BiomeDetailPlacementPolicy{}; },
         "duplicate resolved biome detail placement"},
    };
    for (const Case& c : cases) {
        LoweredDefinitionFragment first;
        LoweredDefinitionFragment second;
        c.fill(first);
        c.fill(second);
        const auto merged = merge_all({std::move(first), std::move(second)});
        ASSERT_FALSE(merged) << c.message;
        EXPECT_EQ(merged.error().display(), "<world-definition-document>:0..0: " + c.message);
    }
    LoweredDefinitionFragment scheduling;
    scheduling.show_scheduling = ShowSchedulingPolicy{};
    LoweredDefinitionFragment scoring;
    scoring.show_scoring = ShowScoringPolicy{};
    EXPECT_TRUE(merge_all({std::move(scheduling), std::move(scoring)}));
}

TEST(DuplicateDefinitionIdTest, ListsAreCheckedInTheirFixedOrderAfterSorting) {
    const DefinitionId a = id_with_first_byte(0x80);
    const DefinitionId b = id_with_first_byte(0x01);
    {
        WorldDefinitionLoweringAccumulator definition;
        definition.definition.placeables = {{a}, {a}};
        definition.definition.objects = {{b}, {a}, {b}};
        EXPECT_EQ(reject_duplicate_definition_ids(definition).error().message, "duplicate objects id");
    }
    {
        WorldDefinitionLoweringAccumulator definition;
        definition.definition.awards = {{a}, {a}};
        definition.definition.rating_definitions = {{b}, {b}};
        EXPECT_EQ(reject_duplicate_definition_ids(definition).error().message, "duplicate rating_definitions id");
    }
    {
        WorldDefinitionLoweringAccumulator definition;
        definition.definition.person_name_pools = {{.id = b}, {.id = b}};
        EXPECT_EQ(reject_duplicate_definition_ids(definition).error().display(),
                  "<world-definition-document>:0..0: duplicate person_name_pools id");
    }
    // Controllers may share their definition's id and keep their order within it; fame thresholds and aquatic
    // requirements are not keyed by their id.
    WorldDefinitionLoweringAccumulator definition;
    definition.definition.cameras = {{a}, {b}};
    definition.definition.staff_request_controllers = {
        {id_with_first_byte(2, 1)}, {a}, {b}, {id_with_first_byte(2, 1)}};
    definition.definition.fame_thresholds = {{.unlocks = {a}, .level_half_stars = 1},
                                             {.unlocks = {a}, .level_half_stars = 1}};
    definition.definition.aquatic_requirements = {{a}, {a}};
    ASSERT_TRUE(reject_duplicate_definition_ids(definition));
    EXPECT_EQ(definition.definition.cameras, (std::vector<CameraDefinition>{{b}, {a}}));
    EXPECT_EQ(definition.definition.staff_request_controllers,
              (std::vector<StaffRequestControllerDefinition>{
                  {b}, {id_with_first_byte(2, 1)}, {id_with_first_byte(2, 1)}, {a}}));
}

TEST(DuplicateDefinitionIdTest, EveryKeyedListNamesItself) {
    // Two records of one list with the same id, nothing else: the message names that list.
    std::vector<std::string> unnamed;
#define KELVANE_CHECK_DUPLICATE_NAMES_LIST(kind, list, Record)                               \
    if (kind != 6 && kind != 23 && kind != 26) {                                             \
        WorldDefinitionLoweringAccumulator definition;                                       \
        definition.definition.list.resize(2);                                                \
        const auto checked = reject_duplicate_definition_ids(definition);                    \
        if (checked || checked.error().message != std::string("duplicate ") + #list + " id") \
            unnamed.push_back(#list);                                                        \
    }
    KELVANE_WORLD_DEFINITION_RECORD_LISTS(KELVANE_CHECK_DUPLICATE_NAMES_LIST)
#undef KELVANE_CHECK_DUPLICATE_NAMES_LIST
    EXPECT_TRUE(unnamed.empty()) << unnamed.front();
}

TEST(FinishedWorldDefinitionTest, ShowIntervalsGoIntoTheShowScheduling) {
    WorldDefinitionLoweringAccumulator with;
    with.definition.show_scheduling = ShowSchedulingPolicy{};
    with.show_editor_interval_nanos = 40;
    EXPECT_EQ(finalize_lowered_world_definition(std::move(with)).show_scheduling,
              (ShowSchedulingPolicy{.presentation_interval_nanos = 0, .editor_interval_nanos = 40}));
    WorldDefinitionLoweringAccumulator without;
    without.show_presentation_interval_nanos = 7;
    EXPECT_FALSE(finalize_lowered_world_definition(std::move(without)).show_scheduling);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
