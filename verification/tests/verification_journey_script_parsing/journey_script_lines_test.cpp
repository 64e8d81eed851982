// Line numbering, locations, skipped lines, the `restore` and `return-to-menu` expansions and error framing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"
#include "verification/verification_journey_script_parsing/journey_script_lines.hpp"

namespace kelvane_verification::verification_journey_script_parsing {
namespace {

using Step = VerificationJourneyStep;
using verification_setup::VerificationSetupErrorKind;

const std::filesystem::path kSource = std::filesystem::path("journeys") / "smoke.journey.txt";

std::vector<VerificationScriptStep> parse_ok(std::string_view text, std::size_t skip = 0) {
    std::vector<VerificationScriptStep> steps;
    const auto parsed = parse_journey_script_lines(kSource, text, skip, steps);
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
    return steps;
}

std::vector<std::string> locations(const std::vector<VerificationScriptStep>& steps) {
    std::vector<std::string> out;
    for (const auto& step : steps) {
        out.push_back(step.location);
    }
    return out;
}

TEST(JourneyScriptLinesTest, BlankAndCommentLinesCountForLocations) {
    const auto steps = parse_ok("\n   \n# a comment\nwait 1\n\t\nwait 2\n");
    EXPECT_EQ(locations(steps), (std::vector<std::string>{"smoke.journey.txt:4", "smoke.journey.txt:6"}));
    EXPECT_EQ(steps[0].step, Step{Step::WaitFrames{1}});
}

TEST(JourneyScriptLinesTest, LineEndingsReadAlike) {
    const auto lf = parse_ok("wait 1\nwait 2\n");
    EXPECT_EQ(parse_ok("wait 1\r\nwait 2\r\n"), lf);
    // A last line without a line feed counts.
    EXPECT_EQ(parse_ok("wait 1\nwait 2"), lf);
    EXPECT_EQ(parse_ok("wait 1\r\nwait 2"), lf);
}

TEST(JourneyScriptLinesTest, SkippedLinesKeepTheirNumbers) {
    const auto steps = parse_ok("start boot\nnot parsed at all\nwait 3\n", 2);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].location, "smoke.journey.txt:3");
}

TEST(JourneyScriptLinesTest, LocationUsesFinalComponentAndErrorsUseWholePath) {
    std::vector<VerificationScriptStep> steps;
    const auto parsed = parse_journey_script_lines(kSource, "wait 1\nbogus\nwait 2\n", 0, steps);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, VerificationSetupErrorKind::InvalidData);
    EXPECT_EQ(parsed.error().display(), kSource.string() + ":2: unknown step `bogus`");
    // Steps before the error stay in the list.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].location, "smoke.journey.txt:1");
}

TEST(JourneyScriptLinesTest, ErrorsOfEachStageNameTheirLine) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"wait 1\n\nclick \"Play Map\n", ":3: unterminated quoted name"},
        {"start boot\n", ":1: unknown step `start`"},
        {"restore\n", ":1: expected `start PLACE`"},
        {"restore freeform-map challenge-map\n", ":1: expected `start PLACE`"},
        {"\nrestore Freeform-map\n", ":2: unknown start `Freeform-map`"},
        {"restore main-menu\n", ":1: restore needs the current map"},
        {"restore boot\n", ":1: restore needs the current map"},
        {"return-to-menu now\n", ":1: return-to-menu takes no arguments"},
    };
    for (const auto& [text, suffix] : cases) {
        std::vector<VerificationScriptStep> steps;
        const auto parsed = parse_journey_script_lines(kSource, text, 0, steps);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().display(), kSource.string() + std::string(suffix)) << text;
    }
}

TEST(JourneyScriptLinesTest, RestoreBecomesReturnAndMatchAtOneLocation) {
    const auto steps = parse_ok("wait 1\nrestore challenge-map\n");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1],
              (VerificationScriptStep{"smoke.journey.txt:2",
                                      Step{Step::ReturnInGameToKnownState{VerificationStartPlace::ChallengeMap}}}));
    EXPECT_EQ(steps[2],
              (VerificationScriptStep{"smoke.journey.txt:2",
                                      Step{Step::ScreenMatchKnownState{VerificationStartPlace::ChallengeMap}}}));
}

TEST(JourneyScriptLinesTest, ReturnToMenuExpandsIntoTheBuiltInScriptAtItsLine) {
    const auto steps = parse_ok("\n\n\n\n\n\n\n\n\n\n\nreturn-to-menu # back\nwait 1\n");
    ASSERT_EQ(steps.size(), 10u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(steps[i].location, "smoke.journey.txt:12");
    }
    EXPECT_EQ(steps[0].step, Step{Step::ReturnInGameToOptions{}});
    const auto built_in = parse_builtin_journey_script(kInGameToMainMenuName, kInGameToMainMenuScript);
    ASSERT_TRUE(built_in);
    ASSERT_EQ(built_in->size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(steps[i + 1].step, (*built_in)[i].step);
    }
    EXPECT_EQ(steps[9].location, "smoke.journey.txt:13");
}

TEST(JourneyScriptLinesTest, ExpectLogAbsentLinesGiveNoStep) {
    EXPECT_TRUE(parse_ok("expect-log-absent\nexpect-log-absent \"anything\" at all 1 2 3\n").empty());
}

TEST(JourneyScriptLinesTest, PathWithoutFinalComponentGivesEmptySource) {
    std::vector<VerificationScriptStep> steps;
    ASSERT_TRUE(parse_journey_script_lines(std::filesystem::path("a/.."), "wait 1\n", 0, steps));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].location, ":1");
}

TEST(JourneyScriptLinesTest, ManyLinesOfOneWordEachStayLinear) {
    // A long script of small lines and a single very long line parse without trouble.
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        many += "wait 1\n";
    }
    EXPECT_EQ(parse_ok(many).size(), 20000u);
    const std::string long_name(200000, 'x');
    const auto steps = parse_ok("click " + long_name + "\n");
    ASSERT_EQ(steps.size(), 1u);
}

}  // namespace
}  // namespace kelvane_verification::verification_journey_script_parsing
