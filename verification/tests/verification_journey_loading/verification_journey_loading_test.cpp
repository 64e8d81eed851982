// Journey files: the start line, names, locations, read failures and the refusal of oversized files.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "testing/files/temp_dir.hpp"
#include "verification/verification_journey_loading/verification_journey_loading.hpp"

namespace kelvane_verification::verification_journey_loading {
namespace {

using Step = verification_journey_script_parsing::VerificationJourneyStep;
using verification_setup::VerificationSetupErrorKind;

class VerificationJourneyLoadingTest : public ::testing::Test {
protected:
    kelvane_testing::files::TempDir dir;

    tl::expected<VerificationJourney, verification_setup::VerificationSetupError> load(std::string_view name,
                                                                                       std::string_view text) {
        return load_verification_journey(dir.write(name, text));
    }
};

TEST_F(VerificationJourneyLoadingTest, LeadingBlankAndCommentLinesKeepRealLineNumbers) {
    const auto journey = load("smoke.txt", "\n# opening comment\n   \nstart boot\n\nwait 2\ncapture done\n");
    ASSERT_TRUE(journey) << journey.error().display();
    EXPECT_EQ(journey->name, "smoke");
    EXPECT_EQ(journey->start, VerificationStartPlace::Boot);
    ASSERT_EQ(journey->steps.size(), 2u);
    EXPECT_EQ(journey->steps[0], (VerificationScriptStep{"smoke.txt:6", Step{Step::WaitFrames{2}}}));
    EXPECT_EQ(journey->steps[1], (VerificationScriptStep{"smoke.txt:7", Step{Step::Capture{"done"}}}));
}

TEST_F(VerificationJourneyLoadingTest, StartLineWithExtraSpacesAndCommentIsAccepted) {
    const auto journey = load("spaced.txt", "   start    challenge-map    # from the menu\r\nwait 1\r\n");
    ASSERT_TRUE(journey) << journey.error().display();
    EXPECT_EQ(journey->start, VerificationStartPlace::ChallengeMap);
    ASSERT_EQ(journey->steps.size(), 1u);
    EXPECT_EQ(journey->steps[0].location, "spaced.txt:2");
}

TEST_F(VerificationJourneyLoadingTest, OnlyAStartLineGivesAJourneyWithoutSteps) {
    const auto journey = load("empty-map.txt", "start freeform-map");
    ASSERT_TRUE(journey) << journey.error().display();
    EXPECT_EQ(journey->start, VerificationStartPlace::FreeformMap);
    EXPECT_TRUE(journey->steps.empty());
}

TEST_F(VerificationJourneyLoadingTest, ScriptErrorsNameThePathAndLine) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ":1: journey has no steps"},
        {"\n# nothing\n  \n", ":1: journey has no steps"},
        {"\n\nstart main-menu\n", ""},
        {"\n\nstart\n", ":3: expected `start PLACE`"},
        {"start boot now\n", ":1: expected `start PLACE`"},
        {"start Boot\n", ":1: unknown start `Boot`"},
        {"# first\nclick \"Play Map\"\nstart boot\n", ":2: a journey's first step must be `start PLACE`"},
        {"\n\nclick \"Play Map\n", ":3: unterminated quoted name"},
        {"start boot\n\nclick \"Play Map\n", ":3: unterminated quoted name"},
        {"start boot\nstart boot\n", ":2: unknown step `start`"},
    };
    for (const auto& [text, suffix] : cases) {
        const auto path = dir.write("case.txt", text);
        const auto journey = load_verification_journey(path);
        if (suffix.empty()) {
            EXPECT_TRUE(journey) << text;
            continue;
        }
        ASSERT_FALSE(journey) << text;
        EXPECT_EQ(journey.error().kind, VerificationSetupErrorKind::InvalidData);
        EXPECT_EQ(journey.error().display(), path.string() + std::string(suffix)) << text;
    }
}

TEST_F(VerificationJourneyLoadingTest, NamesAreStemsThatStayInsideTheOutputFolder) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a/b/smoke.journey.txt", "smoke.journey"},
        {".journey", ".journey"},
        {"plain", "plain"},
        {"trailing.", "trailing"},
        {"..x.txt", "..x"},
        {"a/b/", "b"},
        {"a/..", "journey"},
        {"/", "journey"},
        {"", "journey"},
        // Stems that would name the output folder itself or its parent.
        {"...", "journey"},
        {"...txt", "journey"},
        {"..txt", "journey"},
        {"a\xFF.txt", "a\xEF\xBF\xBD"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(verification_journey_name(std::filesystem::path(path)), name) << path;
    }
}

TEST_F(VerificationJourneyLoadingTest, MissingFileGivesTheSystemMessageWithoutThePath) {
    const auto path = dir.path() / "absent.txt";
    const auto journey = load_verification_journey(path);
    ASSERT_FALSE(journey);
    EXPECT_EQ(journey.error().kind, VerificationSetupErrorKind::Filesystem);
    EXPECT_EQ(journey.error().display(), "No such file or directory (os error 2)");
    EXPECT_EQ(journey.error().display().find("absent"), std::string::npos);
}

TEST_F(VerificationJourneyLoadingTest, FolderGivesTheSystemError) {
    std::filesystem::create_directory(dir.path() / "folder.txt");
    const auto journey = load_verification_journey(dir.path() / "folder.txt");
    ASSERT_FALSE(journey);
    EXPECT_EQ(journey.error().kind, VerificationSetupErrorKind::Filesystem);
    EXPECT_EQ(journey.error().display(), "Is a directory (os error 21)");
}

TEST_F(VerificationJourneyLoadingTest, BytesThatAreNotUtf8FailAsTheFileSystemReadingText) {
    const auto journey = load("bad.txt", "start boot\nclick \"\xFF\"\n");
    ASSERT_FALSE(journey);
    EXPECT_EQ(journey.error().kind, VerificationSetupErrorKind::Filesystem);
    EXPECT_EQ(journey.error().cause, std::error_code(EILSEQ, std::generic_category()));
    EXPECT_EQ(journey.error().display(), "Invalid or incomplete multibyte or wide character (os error 84)");
}

TEST_F(VerificationJourneyLoadingTest, OversizedFileIsRefusedAtTheLimit) {
    const std::string start = "start boot\n";
    std::string text = start + std::string(kMaximumJourneyFileBytes - start.size(), '\n');
    EXPECT_TRUE(load("limit.txt", text));
    text.push_back('\n');
    const auto journey = load("over.txt", text);
    ASSERT_FALSE(journey);
    EXPECT_EQ(journey.error().kind, VerificationSetupErrorKind::InvalidData);
    EXPECT_EQ(journey.error().display(), "journey file is larger than 1048576 bytes");
}

}  // namespace
}  // namespace kelvane_verification::verification_journey_loading
