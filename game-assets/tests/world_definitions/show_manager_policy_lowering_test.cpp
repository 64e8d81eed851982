// The show manager's presentation, schedule, score tables and songs, lowered from synthetic manager documents.
#include "game-assets/world_definitions/lower/show_manager_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::ShowAudioCue;
using kelvane_game_assets::world_definitions::ShowScoreRow;
using kelvane_game_assets::world_definitions::ShowSizeEntry;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_manager(const std::string& xml) {
    LoweringSourceSet set({{"ai/showmgr.xml", xml}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_show_manager_policy(set.definition("showmgr"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

TEST(ShowManagerPolicyLowering, ReadsEverySectionOfAManager) {
    const auto fragment = lower_manager(
        "<FAAIShowMgr id='showmgr' SummonAnimalTokenName=' Summon ' MCFadeInTime='1.5' PreShowTime='2.5'"
        " MaxTravelDistPerSecond='1.5' TimeslotsPerShow='4' MinShowScore='10' PercentTricksToScore='0.5'>"
        "<ShowSongs><Song name='Drums' Sound='show_drums'/><Fanfare/></ShowSongs>"
        "<ScoreTable><header/><row MinTricks='3'><entry MinScore='0' ShowScore='10'/><note/>"
        "<entry MinScore='50' ShowScore='20'/></row></ScoreTable>"
        "<ShowSizeTable><size NumGuests='40' MinShowScore='5'/><size MinGuests='10' MaxGuests='30' MinShowScore='7'/>"
        "</ShowSizeTable></FAAIShowMgr>");
    ASSERT_TRUE(fragment) << fragment.error().display();
    ASSERT_TRUE(fragment->show_presentation && fragment->show_scheduling && fragment->show_scoring);
    EXPECT_EQ(fragment->show_presentation->summon_animal_token, stable_id_from_source_key("summon"));
    EXPECT_EQ(fragment->show_presentation->return_animal_token, DefinitionId{});
    EXPECT_EQ(fragment->show_presentation->mc_fade_in_nanos, 1'500'000'000u);
    EXPECT_EQ(fragment->show_scheduling->pre_show_time_nanos, 2'500'000'000u);
    EXPECT_EQ(fragment->show_scheduling->post_show_time_nanos, 0u);
    EXPECT_EQ(fragment->show_scheduling->max_travel_cm_per_second, 150);
    EXPECT_EQ(fragment->show_scheduling->timeslots_per_show, 4);
    EXPECT_EQ(fragment->show_scoring->score_rows, (std::vector<ShowScoreRow>{{0.0F, 10.0F, 3}, {50.0F, 20.0F, 3}}));
    EXPECT_EQ(fragment->show_scoring->size_entries, (std::vector<ShowSizeEntry>{{5.0F, 40, 40}, {7.0F, 10, 30}}));
    EXPECT_EQ(fragment->show_scoring->min_show_score, 10.0F);
    EXPECT_EQ(fragment->show_scoring->percent_tricks_to_score, 0.5F);
    EXPECT_EQ(fragment->show_scoring->show_score_update_factor, 0.0F);
    EXPECT_EQ(fragment->show_audio_cues,
              (std::vector<ShowAudioCue>{{stable_id_from_source_key("drums"), stable_id_from_source_key("show_drums")},
                                         {stable_id_from_source_key("fanfare"), DefinitionId{}}}));
}

TEST(ShowManagerPolicyLowering, SettingsComeFromTheGeneralElementWhenThereIsOne) {
    const auto with_general = lower_manager(
        "<FAAIShowMgr id='showmgr' PreShowTime='9'><General PreShowTime='2'><PostShowTime value='3'/></General>"
        "</FAAIShowMgr>");
    ASSERT_TRUE(with_general) << with_general.error().display();
    EXPECT_EQ(with_general->show_scheduling->pre_show_time_nanos, 2'000'000'000u);
    EXPECT_EQ(with_general->show_scheduling->post_show_time_nanos, 3'000'000'000u);
    const auto without = lower_manager("<FAAIShowMgr id='showmgr' PreShowTime='9'/>");
    ASSERT_TRUE(without) << without.error().display();
    EXPECT_EQ(without->show_scheduling->pre_show_time_nanos, 9'000'000'000u);
}

TEST(ShowManagerPolicyLowering, TravelSpeedsBelowOneCentimetreBecomeZero) {
    for (const auto& [speed, expected] : {std::pair{"-3", 0}, std::pair{"0.004", 0}, std::pair{"0.01", 1}}) {
        const auto fragment =
            lower_manager(std::string("<FAAIShowMgr id='showmgr' MaxTravelDistPerSecond='") + speed + "'/>");
        ASSERT_TRUE(fragment) << speed;
        EXPECT_EQ(fragment->show_scheduling->max_travel_cm_per_second, expected) << speed;
    }
}

TEST(ShowManagerPolicyLowering, FailuresNameTheirField) {
    struct Case {
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"PreShowTime='-1'/>", "seconds value exceeds stored duration"},
        {"PreShowTime='soon'/>", "invalid PreShowTime: soon"},
        {"MCReplacePropTimeout='1e400'/>", "seconds value exceeds stored duration"},
        {"MaxTravelDistPerSecond='3e7'/>", "source distance exceeds stored centimetres"},
        {"TimeslotsPerShow='70000'/>", "invalid TimeslotsPerShow: 70000"},
        {"MinShowScore='high'/>", "invalid MinShowScore: high"},
        {"><ScoreTable><row><entry MinScore='1' ShowScore='2'/></row></ScoreTable></FAAIShowMgr>",
         "missing required child field MinTricks"},
        {"><ScoreTable><row MinTricks='1'><entry MinScore='1'/></row></ScoreTable></FAAIShowMgr>",
         "missing required child field ShowScore"},
        {"><ShowSizeTable><size MinGuests='3'/></ShowSizeTable></FAAIShowMgr>",
         "missing required child field MinShowScore"},
        {"><ShowSizeTable><size MinGuests='x' MinShowScore='1'/></ShowSizeTable></FAAIShowMgr>",
         "invalid child field MinGuests: x"},
    };
    for (const Case& test : cases) {
        const auto fragment = lower_manager("<FAAIShowMgr id='showmgr' " + test.body);
        ASSERT_FALSE(fragment) << test.body;
        EXPECT_EQ(fragment.error().message, test.message) << test.body;
    }
}

TEST(ShowManagerPolicyLowering, TablesAndSongsAreInheritedFromTheBase) {
    LoweringSourceSet set({{"ai/base.xml",
                            "<FAAIShowMgr id='basemgr'><ShowSongs><Drums/></ShowSongs>"
                            "<ScoreTable><row MinTricks='1'><entry MinScore='2' ShowScore='3'/></row></ScoreTable>"
                            "</FAAIShowMgr>"},
                           {"ai/showmgr.xml", "<FAAIShowMgr id='showmgr' extends='basemgr'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_show_manager_policy(set.definition("showmgr"), fragment));
    ASSERT_EQ(fragment.show_audio_cues.size(), 1u);
    EXPECT_EQ(fragment.show_audio_cues[0].id, stable_id_from_source_key("drums"));
    EXPECT_EQ(fragment.show_scoring->score_rows, (std::vector<ShowScoreRow>{{2.0F, 3.0F, 1}}));
}

}  // namespace
}  // namespace lowering_test
