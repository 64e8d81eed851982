// Cloning centres: failure outcomes, score thresholds, difficulty levels and gesture pools.
#include "game-assets/world_definitions/lower/extinct_animal_recovery_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::CloningFailureOutcome;
using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

constexpr std::string_view kFailures =
    "<FailureAnimals><Dodo testType='Animals/Dodo' weight='3' limit='1'/>"
    "<Moa need='2'/></FailureAnimals>";
constexpr std::string_view kThresholds = "sicklyThreshold='30' normalThreshold='60' superThreshold='80'";
constexpr std::string_view kLevelFields =
    "researchTime='2' traceSpeed='1.5' traceSpeedIncrement='0' numGestures='2' traceSpeedCounter='4'";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_center(const std::string& component) {
    LoweringSourceSet set({{"buildings/lab.xml", "<lab id='lab'><FACloningCenterComponent>" + component +
                                                     "</FACloningCenterComponent></lab>"}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_cloning_center_component(set.definition("lab"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

std::string level(std::string_view name, std::string_view gestures, std::string_view fields = kLevelFields) {
    return "<" + std::string(name) + " " + std::string(fields) + "><Gestures " + std::string(gestures) + "/></" +
           std::string(name) + ">";
}

std::string difficulty(std::string_view levels, std::string_view thresholds = kThresholds) {
    return "<Difficulty " + std::string(thresholds) + ">" + std::string(levels) + "</Difficulty>";
}

TEST(CloningCenterLowering, ReadsOutcomesThresholdsAndLevels) {
    const auto fragment =
        lower_center(std::string(kFailures) +
                     difficulty(level("Level2", "g2='Swirl' g1=' zigzag ' speed='9'") + level("levelX", "g1='a'") +
                                level("level300", "g1='a'") + level("level2", "G03='b'")));
    ASSERT_TRUE(fragment) << fragment.error().display();
    ASSERT_EQ(fragment->cloning_centers.size(), 1u);
    const auto& center = fragment->cloning_centers[0];
    EXPECT_EQ(center.id, stable_id_from_source_key("lab"));
    EXPECT_EQ(center.definition_id, center.id);
    EXPECT_EQ(center.failure_outcomes,
              (std::vector<CloningFailureOutcome>{
                  {stable_id_from_source_key("dodo"), stable_id_from_source_key("animals/dodo"), 3, 1},
                  {stable_id_from_source_key("moa"), stable_id_from_source_key("moa"), 2, 0}}));
    EXPECT_EQ(center.sickly_threshold, 30);
    EXPECT_EQ(center.super_threshold, 80);
    ASSERT_EQ(center.difficulty_levels.size(), 2u);
    const auto& first = center.difficulty_levels[0];
    EXPECT_EQ(first.level, 2);
    EXPECT_EQ(first.gesture_ids,
              (std::vector<DefinitionId>{stable_id_from_name("zigzag"), stable_id_from_name("Swirl")}));
    EXPECT_EQ(first.research_time_nanos, 2'000'000'000u);
    EXPECT_EQ(first.trace_speed, 1.5F);
    EXPECT_EQ(first.num_gestures, 2);
    EXPECT_EQ(first.trace_speed_counter, 4);
    EXPECT_EQ(center.difficulty_levels[1].gesture_ids, std::vector<DefinitionId>{stable_id_from_name("b")});
}

TEST(CloningCenterLowering, ADefinitionWithoutTheComponentAddsNothing) {
    LoweringSourceSet set({{"buildings/shop.xml", "<shop id='shop'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_cloning_center_component(set.definition("shop"), fragment));
    EXPECT_TRUE(fragment.cloning_centers.empty());
}

TEST(CloningCenterLowering, Failures) {
    struct Case {
        std::string component;
        std::string message;
    };
    const std::string failures(kFailures);
    const std::string good_level = level("level1", "g1='a'");
    const Case cases[] = {
        {difficulty(good_level), "cloning component has no FailureAnimals policy"},
        {"<FailureAnimals><Dodo weight='1'/><Moa/></FailureAnimals>" + difficulty(good_level),
         "missing required child field weight"},
        {failures, "cloning component has no Difficulty policy"},
        {failures + difficulty(good_level, "sicklyThreshold='30' normalThreshold='30' superThreshold='80'"),
         "cloning score thresholds are not strictly increasing"},
        {failures + difficulty(good_level, "sicklyThreshold='30' normalThreshold='60'"),
         "missing required child field superThreshold"},
        {failures + difficulty("<level4 researchTime='1'/>"), "cloning difficulty level 4 has no gesture pool"},
        {failures + difficulty(level("level4", "speed='a'")), "cloning difficulty level 4 has an invalid gesture pool"},
        {failures + difficulty(level("level4", "g1='a' G1='b'")),
         "cloning difficulty level 4 has an invalid gesture pool"},
        {failures + difficulty(level("level4", "g1='a' g2=' '")),
         "cloning difficulty level 4 has an invalid gesture pool"},
        {failures + difficulty(level("level5", "g1='a'", "researchTime='1' traceSpeed='0' traceSpeedIncrement='0'")),
         "cloning difficulty level 5 has invalid trace speed"},
        {failures + difficulty(level("level5", "g1='a'", "researchTime='1' traceSpeed='-1' traceSpeedIncrement='0'")),
         "cloning difficulty level 5 has invalid trace speed"},
        {failures + difficulty(level("level5", "g1='a'", "researchTime='1' traceSpeed='1' traceSpeedIncrement='-0.5'")),
         "cloning difficulty level 5 has invalid trace speed"},
        {failures + difficulty(level("level5", "g1='a'",
                                     "researchTime='-1' traceSpeed='1' traceSpeedIncrement='0' numGestures='1'")),
         "seconds value exceeds stored duration"},
    };
    for (const Case& test : cases) {
        const auto fragment = lower_center(test.component);
        ASSERT_FALSE(fragment) << test.component;
        EXPECT_EQ(fragment.error().message, test.message) << test.component;
    }
}

}  // namespace
}  // namespace lowering_test
