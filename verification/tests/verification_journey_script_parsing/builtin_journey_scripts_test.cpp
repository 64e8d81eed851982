// The five built-in navigation scripts: their exact texts and the steps they parse into.
#include <gtest/gtest.h>

#include <string_view>

#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"

namespace kelvane_verification::verification_journey_script_parsing {
namespace {

using Step = VerificationJourneyStep;
using Expectation = VerificationExpectation;

TEST(BuiltinJourneyScriptsTest, TextsHaveTheirLengthsAndEndWithALineBreak) {
    const std::pair<std::string_view, std::size_t> scripts[] = {
        {kBootToMainMenuScript, 79},         {kInGameToMainMenuScript, 209},       {kMapSelectionToMainMenuScript, 49},
        {kMainMenuToFreeformMapScript, 496}, {kMainMenuToChallengeMapScript, 278},
    };
    for (const auto& [text, length] : scripts) {
        EXPECT_EQ(text.size(), length);
        EXPECT_TRUE(text.ends_with('\n'));
        EXPECT_EQ(text.find('\r'), std::string_view::npos);
        EXPECT_EQ(text.find("\n\n"), std::string_view::npos);
    }
}

TEST(BuiltinJourneyScriptsTest, ParseInOrderWithNamedLocations) {
    const auto built_in = parse_builtin_journey_steps();
    ASSERT_TRUE(built_in) << built_in.error().display();
    EXPECT_EQ(built_in->boot_to_main_menu.size(), 5u);
    EXPECT_EQ(built_in->in_game_to_main_menu.size(), 8u);
    EXPECT_EQ(built_in->map_selection_to_main_menu.size(), 3u);
    EXPECT_EQ(built_in->main_menu_to_freeform_map.size(), 21u);
    EXPECT_EQ(built_in->main_menu_to_challenge_map.size(), 12u);

    EXPECT_EQ(built_in->boot_to_main_menu[2],
              (VerificationScriptStep{
                  "boot-to-main-menu:3",
                  Step{Step::Click{VerificationStepTarget{VerificationStepTarget::NamedNode{"splashbutton0", 0}}}}}));
    EXPECT_EQ(built_in->main_menu_to_freeform_map[3],
              (VerificationScriptStep{
                  "main-menu-to-freeform-map:4",
                  Step{Step::WaitUntil{
                      Expectation{Expectation::ListRowCount{"Map List", VerificationComparison::Equal, 7.0}}, 600}}}));
    EXPECT_EQ(built_in->main_menu_to_freeform_map[11],
              (VerificationScriptStep{"main-menu-to-freeform-map:12", Step{Step::Capture{"loading"}}}));
    EXPECT_EQ(built_in->main_menu_to_challenge_map.back(),
              (VerificationScriptStep{"main-menu-to-challenge-map:12",
                                      Step{Step::WaitUntilSteady{"ui_animations_running", 0.0, 20, 600}}}));
    EXPECT_EQ(
        built_in->map_selection_to_main_menu[1],
        (VerificationScriptStep{"map-selection-to-main-menu:2", Step{Step::WaitForPhase{JourneyGamePhase::MainMenu}}}));
    EXPECT_EQ(built_in->in_game_to_main_menu[0].location, "in-game-to-main-menu:1");
}

TEST(BuiltinJourneyScriptsTest, ChallengeRouteNeitherWaitsForLoadingNorCaptures) {
    const auto built_in = parse_builtin_journey_steps();
    ASSERT_TRUE(built_in);
    for (const auto& step : built_in->main_menu_to_challenge_map) {
        EXPECT_FALSE(std::holds_alternative<Step::Capture>(step.step.value)) << step.location;
        EXPECT_NE(step.step, Step{Step::WaitForPhase{JourneyGamePhase::Loading}}) << step.location;
    }
}

TEST(BuiltinJourneyScriptsTest, ScriptErrorsNameTheBuiltInScript) {
    const auto parsed = parse_builtin_journey_script("boot-to-main-menu", "wait 1\nphase nowhere\n");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().display(), "boot-to-main-menu:2: unknown phase `nowhere`");
}

}  // namespace
}  // namespace kelvane_verification::verification_journey_script_parsing
