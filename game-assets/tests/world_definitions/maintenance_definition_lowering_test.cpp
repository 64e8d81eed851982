// Maintenance definitions with their service effects and the cleanliness policy, through the kind dispatch and on
// their own.
#include "game-assets/world_definitions/lower/maintenance_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::LoweringSourceSet;

std::string at(const LoweringSourceSet& set, std::string_view key, std::string_view path, std::string_view message) {
    const SourceDefinition definition = set.definition(key);
    return fmt::format("{}:{}..{}: {}", path, definition.element().span.start, definition.element().span.end, message);
}

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> through_hub(const LoweringSourceSet& set,
                                                                                  std::string_view key) {
    static const ModelSceneTable kNoScenes;
    return lower_source_definition(LoweringContext{set.definition(key), set.definitions(), nullptr, &kNoScenes});
}

TEST(MaintenanceDefinitionTest, ReadsEveryFieldThroughTheHub) {
    const LoweringSourceSet set{
        {"maintenance/bin.xml",
         "<maintenance initialCondition='1500' dailyDeterioration='5' repairBelowPermille='300' "
         "wasteCapacity='40' emptyAtUnits='30' litterOffsetY='-40' litter=' Trash/Can ' "
         "object='Objects\\Bin'><serviceEffect service='Empty' containedWasteUnits='40'/>"
         "<maintenanceEffect conditionLossPermille='2'/><serviceEffect service=' ' "
         "looseLitterUnits='7'/></maintenance>"}};
    const auto fragment = through_hub(set, "maintenance/bin.xml");
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_FALSE(fragment->unsupported_source.has_value());
    ASSERT_EQ(fragment->maintenance_definitions.size(), 1u);
    const MaintenanceDefinition& record = fragment->maintenance_definitions[0];
    EXPECT_EQ(record.id, stable_id_from_name("maintenance/bin.xml"));
    EXPECT_EQ(record.secondary_id, stable_id_from_name("objects/bin"));
    EXPECT_EQ(record.effects,
              (std::vector<MaintenanceEffect>{
                  {stable_id_from_name("empty"), 0, 40, 0}, {DefinitionId{}, 2, 0, 0}, {DefinitionId{}, 0, 0, 7}}));
    EXPECT_EQ(record.initial_condition_permille, 1500);
    EXPECT_EQ(record.deterioration_per_zoo_day_permille, 5);
    EXPECT_EQ(record.repair_below_permille, 300);
    EXPECT_EQ(record.waste_capacity_units, 40);
    EXPECT_EQ(record.empty_at_units, 30);
    EXPECT_EQ(record.litter_offset, (std::array<std::int16_t, 3>{0, -40, 0}));
    EXPECT_EQ(record.litter_definition_id, stable_id_from_name("trash/can"));
}

TEST(MaintenanceDefinitionTest, DefaultsAndInheritedEffects) {
    const LoweringSourceSet set{
        {"maintenance/base.xml",
         "<maintenance id='base'><serviceEffect service='sweep'/><maintenanceEffect service='fix'/></maintenance>"},
        {"maintenance/empty.xml", "<maintenance id='empty' litter='  '/>"},
        {"maintenance/child.xml", "<maintenance id='child' extends='base' initialConditionPermille='700'/>"},
    };
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_maintenance_definition(set.definition("empty"), fragment));
    MaintenanceDefinition expected;
    expected.id = stable_id_from_name("empty");
    EXPECT_EQ(fragment.maintenance_definitions, std::vector<MaintenanceDefinition>{expected});

    LoweredDefinitionFragment child;
    ASSERT_TRUE(lower_maintenance_definition(set.definition("child"), child));
    ASSERT_EQ(child.maintenance_definitions.size(), 1u);
    EXPECT_EQ(child.maintenance_definitions[0].initial_condition_permille, 700);
    EXPECT_EQ(child.maintenance_definitions[0].effects,
              (std::vector<MaintenanceEffect>{{stable_id_from_name("sweep"), 0, 0, 0},
                                              {stable_id_from_name("fix"), 0, 0, 0}}));
}

TEST(MaintenanceDefinitionTest, FailuresAppendNothing) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<maintenance initialConditionPermille='70000'/>", "invalid initialConditionPermille: 70000"},
        {"<maintenance initialCondition='-1'/>", "invalid initialConditionPermille: -1"},
        {"<maintenance emptyThreshold='x'/>", "invalid emptyAtUnits: x"},
        {"<maintenance litterOffsetY='40000'/>", "invalid litterOffsetY: 40000"},
        {"<maintenance litterOffsetZ='1.5'/>", "invalid litterOffsetZ: 1.5"},
    };
    for (const auto& [document, message] : cases) {
        const LoweringSourceSet set{{"maintenance/m.xml", document}};
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_maintenance_definition(set.definition("maintenance/m.xml"), fragment);
        ASSERT_FALSE(lowered) << document;
        EXPECT_EQ(lowered.error().display(), at(set, "maintenance/m.xml", "maintenance/m.xml", message));
        EXPECT_TRUE(fragment.maintenance_definitions.empty());
    }
    const LoweringSourceSet effect{
        {"maintenance/m.xml", "<maintenance><serviceEffect looseLitterUnits='-3'/></maintenance>"}};
    LoweredDefinitionFragment fragment;
    const auto lowered = lower_maintenance_definition(effect.definition("maintenance/m.xml"), fragment);
    ASSERT_FALSE(lowered);
    EXPECT_EQ(lowered.error().message, "invalid child field looseLitterUnits: -3");
    EXPECT_TRUE(fragment.maintenance_definitions.empty());
}

TEST(MaintenanceDefinitionTest, DuplicateIdsAreRejected) {
    // Two fragments of one key, as two document sets naming the same definition would give.
    const LoweringSourceSet set{{"maintenance/a.xml", "<maintenance id='bin'/>"},
                                {"maintenance/b.xml", "<maintenance id='can'/>"}};
    WorldDefinitionLoweringAccumulator accumulated;
    for (std::string_view key : {"bin", "can", "bin"}) {
        auto fragment = through_hub(set, key);
        ASSERT_TRUE(fragment) << fragment.error().display();
        ASSERT_TRUE(merge_lowered_definition_fragment(accumulated, std::move(*fragment)));
    }
    const auto checked = reject_duplicate_definition_ids(accumulated);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().display(), "<world-definition-document>:0..0: duplicate maintenance_definitions id");
}

TEST(CleanlinessPolicyTest, FourRequiredWeights) {
    const LoweringSourceSet set{{"policy/clean.xml",
                                 "<cleanlinessPolicy conditionWeight='3' wasteWeight='2'><litterWeight value='1'/>"
                                 "<litterReferenceUnits>70000</litterReferenceUnits></cleanlinessPolicy>"}};
    const auto fragment = through_hub(set, "policy/clean.xml");
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_EQ(fragment->cleanliness_policy, (CleanlinessPolicy{3, 2, 1, 70000}));

    const std::pair<std::string_view, std::string_view> cases[] = {
        // The first missing field is named, even when a later one is missing too.
        {"<cleanlinessPolicy conditionWeight='3' wasteWeight='2'/>", "missing required typed field litterWeight"},
        {"<cleanlinessPolicy conditionWeight='3' wasteWeight='2' litterWeight='1'/>",
         "missing required typed field litterReferenceUnits"},
        {"<cleanlinessPolicy conditionWeight='70000' wasteWeight='2' litterWeight='1' litterReferenceUnits='1'/>",
         "invalid conditionWeight: 70000"},
        {"<cleanlinessPolicy conditionWeight='1' wasteWeight='2' litterWeight='1' litterReferenceUnits='-1'/>",
         "invalid litterReferenceUnits: -1"},
    };
    for (const auto& [document, message] : cases) {
        const LoweringSourceSet failing{{"policy/clean.xml", document}};
        const auto policy = lower_cleanliness_policy(failing.definition("policy/clean.xml"));
        ASSERT_FALSE(policy) << document;
        EXPECT_EQ(policy.error().display(), at(failing, "policy/clean.xml", "policy/clean.xml", message));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
