// Tour scoring constants, tour data values and tour rating ranges from the three classic tour documents.
#include "game-assets/world_definitions/lower/tour_data_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::TourDataValue;
using kelvane_game_assets::world_definitions::TourRatingRange;
using kelvane_game_data::stable_id::stable_id_from_source_key;

const std::vector<std::pair<std::string, std::string>> kAttrFields = {{"SpeciesBaseInducementValue", "1"},
                                                                      {"viewEventTourValueMultiplier", "2"},
                                                                      {"viewEventTourValueExponent", "3"},
                                                                      {"staticObjectTourValueMultiplier", "4"},
                                                                      {"staticObjectTourValueExponent", "5"},
                                                                      {"animalTourValueMultiplier", "6"},
                                                                      {"animalTourValueExponent", "7"},
                                                                      {"viewTargetMemorySize", "8"},
                                                                      {"tourHistorySize", "9"},
                                                                      {"inducementRandMinFactor", "10"},
                                                                      {"inducementRandMaxFactor", "11"},
                                                                      {"tourScoreThreshold", "12"},
                                                                      {"tourNeedThreshold", "13"},
                                                                      {"animalFeedbackProbability", "14"},
                                                                      {"animalFeedbackThreshold", "15"},
                                                                      {"objectFeedbackNegativeThreshold", "16"},
                                                                      {"objectFeedbackPositiveThreshold", "17"}};

std::string attr_document(std::string_view without) {
    std::string xml = "<FATourDataAttr id='attr'";
    for (const auto& [name, value] : kAttrFields)
        if (name != without)
            xml += " " + name + "='" + value + "'";
    return xml + "/>";
}

TEST(TourDataAttrLowering, ReadsEveryRequiredConstant) {
    LoweringSourceSet set({{"tour/attr.xml", attr_document("")}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_tour_data_attr_policy(set.definition("attr"), fragment));
    const auto& policy = *fragment.tour_scoring;
    EXPECT_EQ(policy.species_base_inducement_value, 1.0F);
    EXPECT_EQ(policy.view_event_tour_value, (std::array<float, 2>{2.0F, 3.0F}));
    EXPECT_EQ(policy.animal_tour_value, (std::array<float, 2>{6.0F, 7.0F}));
    EXPECT_EQ(policy.view_target_memory_size, 8);
    EXPECT_EQ(policy.tour_history_size, 9);
    EXPECT_EQ(policy.inducement_rand_factors, (std::array<float, 2>{10.0F, 11.0F}));
    EXPECT_EQ(policy.object_feedback_positive_threshold, 17.0F);
    EXPECT_TRUE(policy.tour_values.empty());
}

TEST(TourDataAttrLowering, EachMissingConstantIsNamed) {
    for (const std::string name :
         {"objectFeedbackPositiveThreshold", "viewEventTourValueExponent", "tourHistorySize"}) {
        LoweringSourceSet set({{"tour/attr.xml", attr_document(name)}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_tour_data_attr_policy(set.definition("attr"), fragment);
        ASSERT_FALSE(lowered);
        EXPECT_EQ(lowered.error().message, "missing required typed field " + name);
        EXPECT_FALSE(fragment.tour_scoring);
    }
}

TEST(TourDataValuesLowering, OneValuePerChildElement) {
    LoweringSourceSet set({{"tour/data.xml",
                            "<FATourData id='data'><lionBonus value='5'/> <ZebraBonus>-2</ZebraBonus>"
                            "</FATourData>"},
                           {"tour/bad.xml", "<FATourData id='bad'><lionBonus value='5'/><empty/></FATourData>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_tour_data_values(set.definition("data").element().children, fragment));
    EXPECT_EQ(fragment.tour_data_values, (std::vector<TourDataValue>{{stable_id_from_source_key("lionbonus"), 5},
                                                                     {stable_id_from_source_key("zebrabonus"), -2}}));
    LoweredDefinitionFragment failed;
    const auto lowered = lower_tour_data_values(set.definition("bad").element().children, failed);
    ASSERT_FALSE(lowered);
    EXPECT_EQ(lowered.error().message, "missing required child field value");
}

TEST(TourRatingSetsLowering, RangesComeFromOwnOrInheritedSets) {
    LoweringSourceSet set({{"tour/base.xml",
                            "<FATourRecorderData id='base'><FATourRatingSets>"
                            "<FATourRatingRange min='0' max='1' valueMin='2' valueMax='3'/><Comment/>"
                            "</FATourRatingSets></FATourRecorderData>"},
                           {"tour/derived.xml", "<FATourRecorderData id='derived' extends='base'/>"},
                           {"tour/bad.xml",
                            "<FATourRecorderData id='bad'><FATourRatingSets>"
                            "<FATourRatingRange min='0' max='high' valueMin='2' valueMax='3'/>"
                            "</FATourRatingSets></FATourRecorderData>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_tour_rating_sets(set.definition("derived"), fragment));
    EXPECT_EQ(fragment.tour_rating_ranges, (std::vector<TourRatingRange>{{0.0F, 1.0F, 2.0F, 3.0F}}));
    LoweredDefinitionFragment failed;
    const auto lowered = lower_tour_rating_sets(set.definition("bad"), failed);
    ASSERT_FALSE(lowered);
    EXPECT_EQ(lowered.error().message, "invalid child field max: high");
}

TEST(TourDataLowering, FinishingMovesTheSetsValuesAndRangesIntoTheScoring) {
    LoweringSourceSet set({{"tour/attr.xml", attr_document("")},
                           {"tour/data.xml", "<FATourData id='data'><lionBonus value='5'/></FATourData>"}});
    LoweredDefinitionFragment values;
    ASSERT_TRUE(lower_tour_data_values(set.definition("data").element().children, values));
    LoweredDefinitionFragment scoring;
    ASSERT_TRUE(lower_tour_data_attr_policy(set.definition("attr"), scoring));
    WorldDefinitionLoweringAccumulator definition;
    ASSERT_TRUE(merge_lowered_definition_fragment(definition, std::move(values)));
    ASSERT_TRUE(merge_lowered_definition_fragment(definition, std::move(scoring)));
    const auto finished = finalize_lowered_world_definition(std::move(definition));
    ASSERT_TRUE(finished.tour_scoring);
    EXPECT_EQ(finished.tour_scoring->tour_values,
              (std::vector<TourDataValue>{{stable_id_from_source_key("lionbonus"), 5}}));
}

}  // namespace
}  // namespace lowering_test
