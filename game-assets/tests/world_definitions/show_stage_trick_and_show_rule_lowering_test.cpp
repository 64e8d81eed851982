// Show stage, trick and show rule documents: their candidate names, defaults, and the first failing read.
#include "game-assets/world_definitions/lower/show_and_training_source_lowering/show_stage_trick_and_show_rule_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::ShowRuleDefinition;
using kelvane_game_assets::world_definitions::ShowStageDefinition;
using kelvane_game_assets::world_definitions::TrickDefinition;
using kelvane_game_data::stable_id::stable_id_from_source_key;

using Lowering = tl::expected<void, WorldDefinitionLoweringError> (*)(const SourceDefinition&,
                                                                      LoweredDefinitionFragment&);

// The error message of lowering `<root id='d' attributes/>`, or "" on success.
std::string failure(Lowering lowering, const std::string& root, const std::string& attributes) {
    LoweringSourceSet set({{"shows/d.xml", "<" + root + " id='d' " + attributes + "/>"}});
    LoweredDefinitionFragment fragment;
    const auto lowered = lowering(set.definition("d"), fragment);
    if (lowered)
        return "";
    EXPECT_TRUE(fragment.show_stages.empty() && fragment.tricks.empty() && fragment.show_rules.empty());
    return lowered.error().message;
}

TEST(ShowStageLowering, CandidateNamesAndAdmissionInCents) {
    LoweringSourceSet set({{"shows/stage.xml",
                            "<showStage id='Stage' tricks='Jump, Spin;roll' entity='Objects/Platform' "
                            "participantSlots='4' audienceCapacity='120' scheduleSlots='3' admission='250'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_show_stage(set.definition("stage"), fragment));
    ShowStageDefinition expected;
    expected.id = stable_id_from_source_key("stage");
    expected.object_definition_id = stable_id_from_source_key("objects/platform");
    expected.supported_tricks = {stable_id_from_source_key("jump"), stable_id_from_source_key("spin"),
                                 stable_id_from_source_key("roll")};
    expected.admission_cents = 250;
    expected.performer_slots = 4;
    expected.audience_capacity = 120;
    expected.schedule_slots = 3;
    EXPECT_EQ(fragment.show_stages, std::vector{expected});
}

TEST(ShowStageLowering, Failures) {
    const std::pair<std::string, std::string> cases[] = {
        {"audienceCapacity='1' scheduleSlots='1'", "missing required typed field performerSlots"},
        {"performerSlots='1' audienceCapacity='1' admission='x'", "missing required typed field scheduleSlots"},
        {"performerSlots='1' audienceCapacity='1' scheduleSlots='1' admission='2.5'", "invalid admissionCents: 2.5"},
        {"performerSlots='70000' audienceCapacity='1' scheduleSlots='1'", "invalid performerSlots: 70000"},
        {"performerSlots='1' audienceCapacity='1' scheduleSlots='1' admissionCents='-300'", ""},
    };
    for (const auto& [attributes, message] : cases)
        EXPECT_EQ(failure(lower_show_stage, "showStage", attributes), message) << attributes;
}

TEST(TrickDefinitionLowering, FieldsAndDefaults) {
    LoweringSourceSet set(
        {{"shows/jump.xml",
          "<trick id='Jump' eligibleSpecies='lion, tiger;bear' behavior='Anim/Jump' "
          "trainingTicks='600' difficulty='2' entertainmentValue='12' displayName='Trick_Jump' "
          "iconPath='ui/jump.tga'/>"},
         {"shows/sit.xml", "<trick id='Sit' trainingTicks='1' difficulty='1' entertainment='1' welfareCost='5'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_trick_definition(set.definition("jump"), fragment));
    ASSERT_TRUE(lower_trick_definition(set.definition("sit"), fragment));
    ASSERT_EQ(fragment.tricks.size(), 2U);
    TrickDefinition expected;
    expected.id = stable_id_from_source_key("jump");
    expected.eligible_species = {stable_id_from_source_key("lion"), stable_id_from_source_key("tiger"),
                                 stable_id_from_source_key("bear")};
    expected.animation_id = stable_id_from_source_key("anim/jump");
    expected.name_id = stable_id_from_source_key("trick_jump");
    expected.icon_id = stable_id_from_source_key("ui/jump.tga");
    expected.training_ticks = 600;
    expected.difficulty = 2;
    expected.entertainment = 12;
    EXPECT_EQ(fragment.tricks[0], expected);
    // Not authored in a trick document: no levels or prerequisite, popularity 1.0, no display order.
    EXPECT_TRUE(fragment.tricks[0].levels.empty());
    EXPECT_FALSE(fragment.tricks[0].prerequisite.has_value());
    EXPECT_EQ(fragment.tricks[0].popularity_q16, 65536);
    EXPECT_EQ(fragment.tricks[0].display_order, -1);
    EXPECT_TRUE(fragment.tricks[1].eligible_species.empty());
    EXPECT_EQ(fragment.tricks[1].welfare_cost, 5);
    EXPECT_EQ(fragment.tricks[1].target_id, DefinitionId{});
}

TEST(TrickDefinitionLowering, Failures) {
    const std::pair<std::string, std::string> cases[] = {
        {"difficulty='1' entertainment='1'", "missing required typed field trainingTicks"},
        {"trainingTicks='1' entertainment='1'", "missing required typed field difficulty"},
        {"trainingTicks='1' difficulty='1' welfareCost='70000' entertainment='1'", "invalid welfareCost: 70000"},
        {"trainingTicks='1' difficulty='1'", "missing required typed field entertainment"},
        {"trainingTicks='-1' difficulty='1' entertainment='1'", "invalid trainingTicks: -1"},
    };
    for (const auto& [attributes, message] : cases)
        EXPECT_EQ(failure(lower_trick_definition, "trick", attributes), message) << attributes;
}

TEST(ShowRuleLowering, DefaultsAndNegativePayout) {
    LoweringSourceSet set({{"shows/rule.xml", "<showRule id='Rule' minimumTricks='2' cooldownTicks='600'/>"},
                           {"shows/paid.xml",
                            "<showRule id='Paid' minimumTricks='1' cooldownTicks='1' minimumDurationTicks='10' "
                            "maximumDurationTicks='20' payoutPerGuestCents='-50'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_show_rule(set.definition("rule"), fragment));
    ASSERT_TRUE(lower_show_rule(set.definition("paid"), fragment));
    EXPECT_EQ(fragment.show_rules,
              (std::vector<ShowRuleDefinition>{{stable_id_from_source_key("rule"), 0, 0, 600, 0, 2},
                                               {stable_id_from_source_key("paid"), 10, 20, 1, -50, 1}}));
}

TEST(ShowRuleLowering, Failures) {
    const std::pair<std::string, std::string> cases[] = {
        {"cooldownTicks='1'", "missing required typed field minimumTricks"},
        {"minimumTricks='1'", "missing required typed field cooldownTicks"},
        {"minimumTricks='1' cooldownTicks='1' maximumDurationTicks='x'", "invalid maximumDurationTicks: x"},
        {"minimumTricks='1' cooldownTicks='1' payoutPerGuestCents='3000000000'",
         "invalid payoutPerGuestCents: 3000000000"},
    };
    for (const auto& [attributes, message] : cases)
        EXPECT_EQ(failure(lower_show_rule, "showRule", attributes), message) << attributes;
}

}  // namespace
}  // namespace lowering_test
