// The show mixer manager's editor presentation, icons and interval, and the show timer's interval, lowered from
// synthetic manager documents.
#include "game-assets/world_definitions/lower/show_editor_presentation_and_show_timer_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::ShowPresentationIcon;
using kelvane_game_data::stable_id::stable_id_from_source_key;

constexpr std::string_view kNumbers =
    "update='0.5' showScorePipsDimension='12' showScoreScaledWidth='80' animalScorePipsDimension='8'"
    " animalScoreScaledWidth='60' droplistZAdjustment='-12' maxAnimalsInShow='3' trickDropdownXAdjustment='5'";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_mixer(const std::string& xml) {
    LoweringSourceSet set({{"ui/showmixer.xml", xml}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_show_mixer_manager(set.definition("mixer"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

TEST(ShowMixerManagerLowering, ReadsIconsNumbersColourAndInterval) {
    const auto fragment =
        lower_mixer("<FAShowMixerManager id='mixer' " + std::string(kNumbers) +
                    "><Icons><Juggle Icon='ui/show/juggle'/><Leap icon='  ' ICON='ui/show/leap'/><Bow/></Icons>"
                    "<HighlightColor r='255' g='128'>7</HighlightColor><HighlightColor r='1' g='1' b='1'/>"
                    "</FAShowMixerManager>");
    ASSERT_TRUE(fragment) << fragment.error().display();
    EXPECT_EQ(fragment->show_editor_interval_nanos, 500'000'000u);
    ASSERT_TRUE(fragment->show_editor_presentation);
    const auto& policy = *fragment->show_editor_presentation;
    EXPECT_EQ(policy.icon_names,
              (std::vector<DefinitionId>{stable_id_from_source_key("juggle"), stable_id_from_source_key("leap"),
                                         stable_id_from_source_key("bow")}));
    EXPECT_EQ(policy.show_score_pips_dimension, 12);
    EXPECT_EQ(policy.animal_score_scaled_width, 60);
    EXPECT_EQ(policy.droplist_z_adjustment, -12);
    EXPECT_EQ(policy.max_animals_in_show, 3);
    EXPECT_EQ(policy.trick_dropdown_x_adjustment, 5);
    EXPECT_EQ(policy.highlight_color, (std::array<std::uint8_t, 3>{255, 128, 7}));
    EXPECT_EQ(fragment->show_presentation_icons,
              (std::vector<ShowPresentationIcon>{
                  {stable_id_from_source_key("juggle"), stable_id_from_source_key("ui/show/juggle")},
                  {stable_id_from_source_key("leap"), DefinitionId{}},
                  {stable_id_from_source_key("bow"), DefinitionId{}}}));
}

TEST(ShowMixerManagerLowering, FailuresInReadingOrder) {
    struct Case {
        std::string attributes;
        std::string children;
        std::string message;
    };
    const std::string colour = "<HighlightColor r='1' g='2' b='3'/>";
    const Case cases[] = {
        {std::string(kNumbers), "", "show editor presentation is missing HighlightColor"},
        {"showScorePipsDimension='12'", colour, "missing required typed field update"},
        {"update='-0.5'", colour, "seconds value exceeds stored duration"},
        {"update='1'", colour, "missing required typed field showScorePipsDimension"},
        {std::string(kNumbers) + " maxAnimalsInShow='-1'", colour, "invalid maxAnimalsInShow: -1"},
        {std::string(kNumbers), "<HighlightColor r='256' g='2' b='3'/>", "invalid child field r: 256"},
        {std::string(kNumbers), "<HighlightColor r='1' g='2'/>", "missing required child field b"},
    };
    for (const Case& test : cases) {
        const auto fragment = lower_mixer("<FAShowMixerManager id='mixer' " + test.attributes + ">" + test.children +
                                          "</FAShowMixerManager>");
        ASSERT_FALSE(fragment) << test.attributes << test.children;
        EXPECT_EQ(fragment.error().message, test.message) << test.attributes << test.children;
    }
}

TEST(ShowTimerManagerLowering, ReadsTheRequiredUpdateInterval) {
    struct Case {
        std::string attributes;
        std::optional<std::uint64_t> nanos;
        std::string message;
    };
    const Case cases[] = {
        {"update='0.5'", 500'000'000u, ""},
        {"update='-0'", 0u, ""},
        {"", std::nullopt, "missing required typed field update"},
        {"update='-0.5'", std::nullopt, "seconds value exceeds stored duration"},
        {"update='often'", std::nullopt, "invalid update: often"},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"ui/showtimer.xml", "<FAShowTimerManager id='timer' " + test.attributes + "/>"}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_show_timer_manager(set.definition("timer"), fragment);
        if (test.nanos) {
            ASSERT_TRUE(lowered) << test.attributes;
            EXPECT_EQ(fragment.show_presentation_interval_nanos, test.nanos);
        } else {
            ASSERT_FALSE(lowered) << test.attributes;
            EXPECT_EQ(lowered.error().message, test.message);
            EXPECT_EQ(lowered.error().path, "ui/showtimer.xml");
        }
    }
}

}  // namespace
}  // namespace lowering_test
