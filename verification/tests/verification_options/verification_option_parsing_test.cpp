// The verification command line: the option scan, the choice of run and the preparation of a journey run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/files/temp_dir.hpp"
#include "verification/verification_options/process_arguments.hpp"
#include "verification/verification_options/verification_option_parsing.hpp"

namespace kelvane_verification::verification_options {
namespace {

using verification_journey_script_parsing::VerificationStartPlace;
using verification_setup::VerificationSetupErrorKind;
using Arguments = std::vector<std::filesystem::path>;

Arguments command_line(std::initializer_list<std::string_view> options) {
    Arguments arguments{"kelvane"};
    for (const auto option : options) {
        arguments.emplace_back(std::string(option));
    }
    return arguments;
}

struct RunCase {
    std::initializer_list<std::string_view> options;
    VerificationRunKind kind;
    std::uint64_t map_index;
};

TEST(VerificationOptionParsingTest, RunsWithoutJourneys) {
    const RunCase cases[] = {
        {{}, VerificationRunKind::Normal, 0},
        {{"--verification-output", "out"}, VerificationRunKind::Normal, 0},
        {{"--verify-journey=a.txt"}, VerificationRunKind::Normal, 0},
        {{"--VERIFY-MAP-LOAD", "1"}, VerificationRunKind::Normal, 0},
        {{"stray", "--verification-windowed", "--verification-capture-mode", "ready"}, VerificationRunKind::Normal, 0},
        {{"--verify-map-load", "2", "--verify-map-load", "7"}, VerificationRunKind::MapLoad, 7},
        {{"--verify-map-load", "3", "--verification-windowed"}, VerificationRunKind::MapLoad, 3},
        {{"--verify-map-load", "+0", "--verification-budget-seconds", "9"}, VerificationRunKind::MapLoad, 0},
        {{"--verify-map-load", "18446744073709551615"}, VerificationRunKind::MapLoad, UINT64_MAX},
        // An option's value is never read as an option.
        {{"--verification-output", "--verify-map-load", "4"}, VerificationRunKind::Normal, 0},
    };
    for (const auto& [options, kind, map_index] : cases) {
        const auto parsed = parse_verification_options(command_line(options));
        ASSERT_TRUE(parsed) << parsed.error().display();
        EXPECT_EQ(parsed->kind(), kind);
        if (kind == VerificationRunKind::MapLoad) {
            EXPECT_EQ(parsed->map_load()->map_index, map_index);
        }
    }
}

TEST(VerificationOptionParsingTest, TheProgramNameIsNeverAnOption) {
    const auto parsed = parse_verification_options(Arguments{"--verify-map-load", "3"});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind(), VerificationRunKind::Normal);
    const auto empty = parse_verification_options(Arguments{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), VerificationRunKind::Normal);
}

struct ErrorCase {
    std::initializer_list<std::string_view> options;
    std::string_view message;
};

TEST(VerificationOptionParsingTest, ScanAndDecisionErrorsAreInvalidInput) {
    const ErrorCase cases[] = {
        {{"--verify-journey"}, "missing command-line value"},
        {{"--verification-budget-seconds"}, "missing command-line value"},
        {{"--verify-map-load", "x"}, "map index must be an unsigned integer"},
        {{"--verify-map-load", "-1"}, "map index must be an unsigned integer"},
        {{"--verify-map-load", "18446744073709551616"}, "map index must be an unsigned integer"},
        {{"--verify-map-load", ""}, "map index must be an unsigned integer"},
        {{"--verify-map-load", "+"}, "map index must be an unsigned integer"},
        {{"--verification-budget-seconds", "-5"}, "budget must be a whole number of seconds"},
        {{"--verification-budget-seconds", "5.0"}, "budget must be a whole number of seconds"},
        {{"--verification-budget-seconds", ""}, "budget must be a whole number of seconds"},
        {{"--verification-budget-seconds", " 5"}, "budget must be a whole number of seconds"},
        {{"--verification-budget-seconds", "18446744073709551616"}, "budget must be a whole number of seconds"},
        {{"--verification-capture-mode", "Full"}, "capture mode must be full or ready"},
        {{"--verification-capture-mode", ""}, "capture mode must be full or ready"},
        // Scan errors come in argument order, before the run is decided.
        {{"--verify-map-load", "x", "--verify-journey", "a.txt"}, "map index must be an unsigned integer"},
        {{"--verification-budget-seconds", "x", "--verification-capture-mode", "bad"},
         "budget must be a whole number of seconds"},
        {{"--verification-capture-mode", "bad", "--verification-budget-seconds"}, "capture mode must be full or ready"},
        {{"--verify-map-load", "1", "--verify-journey", "a.txt"},
         "--verify-journey and --verify-map-load are mutually exclusive"},
        {{"--verify-journey", "a.txt"}, "--verify-journey needs --verification-output"},
    };
    for (const auto& [options, message] : cases) {
        const auto parsed = parse_verification_options(command_line(options));
        ASSERT_FALSE(parsed) << message;
        EXPECT_EQ(parsed.error().kind, VerificationSetupErrorKind::InvalidInput);
        EXPECT_EQ(parsed.error().display(), message);
    }
}

class JourneyRunTest : public ::testing::Test {
protected:
    kelvane_testing::files::TempDir dir;

    std::string file(std::string_view name, std::string_view text) { return dir.write(name, text).string(); }
    std::string out() const { return (dir.path() / "out").string(); }
};

TEST_F(JourneyRunTest, JourneysLoadInOrderAndGetTheirFolders) {
    const auto a = file("a.txt", "start boot\nwait 1\n");
    const auto b = file("b.txt", "start main-menu\n");
    const auto parsed = parse_verification_options(
        command_line({"--verify-journey", a, "--verify-journey", b, "--verification-output", out()}));
    ASSERT_TRUE(parsed) << parsed.error().display();
    ASSERT_EQ(parsed->kind(), VerificationRunKind::Journey);
    const auto& run = *parsed->journey();
    EXPECT_EQ(run.output_folder, dir.path() / "out");
    ASSERT_EQ(run.journeys.size(), 2u);
    EXPECT_EQ(run.journeys[0].name, "a");
    EXPECT_EQ(run.journeys[1].name, "b");
    EXPECT_EQ(run.journeys[1].start, VerificationStartPlace::MainMenu);
    EXPECT_EQ(run.budget_seconds.count(), 300u);
    EXPECT_FALSE(run.windowed);
    EXPECT_EQ(run.capture_mode, VerificationCaptureMode::Full);
    EXPECT_EQ(run.builtin_steps.main_menu_to_freeform_map.size(), 21u);
    EXPECT_EQ(run.builtin_steps.in_game_to_main_menu.size(), 8u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out" / "a"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out" / "b"));
}

TEST_F(JourneyRunTest, BudgetWindowAndCaptureModeApplyToJourneys) {
    const auto a = file("a.txt", "start boot\n");
    const std::pair<std::string_view, std::uint64_t> budgets[] = {
        {"+5", 5}, {"0", 0}, {"18446744073709551615", UINT64_MAX}};
    for (const auto& [text, seconds] : budgets) {
        const auto parsed = parse_verification_options(
            command_line({"--verification-windowed", "--verify-journey", a, "--verification-output", out(),
                          "--verification-budget-seconds", text, "--verification-capture-mode", "full",
                          "--verification-capture-mode", "ready"}));
        ASSERT_TRUE(parsed) << parsed.error().display();
        EXPECT_EQ(parsed->journey()->budget_seconds.count(), seconds);
        EXPECT_TRUE(parsed->journey()->windowed);
        EXPECT_EQ(parsed->journey()->capture_mode, VerificationCaptureMode::Ready);
    }
}

TEST_F(JourneyRunTest, OutputValueMayLookLikeAnOption) {
    const auto a = file("a.txt", "start boot\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto parsed = parse_verification_options(
        command_line({"--verify-journey", a, "--verification-output", "--verification-windowed"}));
    std::filesystem::current_path(previous);
    ASSERT_TRUE(parsed) << parsed.error().display();
    EXPECT_EQ(parsed->journey()->output_folder, std::filesystem::path("--verification-windowed"));
    EXPECT_FALSE(parsed->journey()->windowed);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "--verification-windowed" / "a"));
}

TEST_F(JourneyRunTest, FirstFailingJourneyEndsLoadingBeforeAnyFolderIsMade) {
    const auto a = file("a.txt", "start boot\n");
    const auto bad = file("bad.txt", "start nowhere\n");
    const auto parsed = parse_verification_options(
        command_line({"--verify-journey", a, "--verify-journey", bad, "--verify-journey",
                      (dir.path() / "absent.txt").string(), "--verification-output", out()}));
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, VerificationSetupErrorKind::InvalidData);
    EXPECT_EQ(parsed.error().display(), bad + ":1: unknown start `nowhere`");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST_F(JourneyRunTest, FolderThatCannotBeCreatedGivesTheSystemError) {
    const auto a = file("a.txt", "start boot\n");
    const auto blocker = file("blocker", "a file where a folder should go");
    const auto parsed =
        parse_verification_options(command_line({"--verify-journey", a, "--verification-output", blocker}));
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, VerificationSetupErrorKind::Filesystem);
    EXPECT_EQ(parsed.error().display(),
              parsed.error().cause.message() + " (os error " + std::to_string(parsed.error().cause.value()) + ")");
}

TEST_F(JourneyRunTest, SameNamesShareAFolderAndExistingFoldersAreFine) {
    const auto first = file("a.txt", "start boot\n");
    const auto second = file("sub/a.journey", "start boot\n");
    std::filesystem::create_directories(dir.path() / "out" / "a");
    const auto parsed = parse_verification_options(
        command_line({"--verify-journey", first, "--verify-journey", second, "--verification-output", out()}));
    ASSERT_TRUE(parsed) << parsed.error().display();
    EXPECT_EQ(parsed->journey()->journeys.size(), 2u);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path() / "out"), std::filesystem::directory_iterator()),
        1);
}

TEST_F(JourneyRunTest, JourneyPathsStayRawWhileNamesBecomeText) {
    const auto odd = file("odd\xFF.txt", "start boot\n");
    const auto parsed =
        parse_verification_options(command_line({"--verify-journey", odd, "--verification-output", out()}));
    ASSERT_TRUE(parsed) << parsed.error().display();
    EXPECT_EQ(parsed->journey()->journeys[0].name, "odd\xEF\xBF\xBD");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out" / "odd\xEF\xBF\xBD"));
}

TEST_F(JourneyRunTest, DotNamedJourneyFilesCannotLeaveTheOutputFolder) {
    const auto dots = file("journeys/...", "start boot\n");
    const auto parsed =
        parse_verification_options(command_line({"--verify-journey", dots, "--verification-output", out()}));
    ASSERT_TRUE(parsed) << parsed.error().display();
    EXPECT_EQ(parsed->journey()->journeys[0].name, "journey");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "out" / "journey"));
    EXPECT_EQ(journey_output_folder(dir.path() / "out", "journey"), dir.path() / "out" / "journey");
}

TEST(ProcessArgumentsTest, ReadsThisProcessAndFindsNoVerificationOptions) {
    const auto arguments = process_arguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_NE(arguments.front().string().find("kelvane_verification_tests"), std::string::npos);
    const auto parsed = parse_verification_options();
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind(), VerificationRunKind::Normal);
}

}  // namespace
}  // namespace kelvane_verification::verification_options
