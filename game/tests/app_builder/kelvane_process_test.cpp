// The real executable, end to end: fatal reports, the missing-content window and the game window.
#include <gtest/gtest.h>

#include "testing/archives/zip_builder.hpp"
#include "testing/display/virtual_display.hpp"
#include "testing/files/temp_dir.hpp"
#include "testing/process/child_process.hpp"

namespace {

using kelvane_testing::files::TempDir;
using kelvane_testing::process::ProcessOptions;
using kelvane_testing::process::run_process;

const std::filesystem::path kExecutable = KELVANE_EXECUTABLE;

void write_required_archives(const TempDir& dir) {
    for (const char* name : {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk"})
        kelvane_testing::archives::ZipBuilder().add_stored("config/a.xml", "<a/>").write(dir, name);
}

ProcessOptions options_for(const TempDir& archives, std::vector<std::string> arguments) {
    ProcessOptions options;
    options.arguments = std::move(arguments);
    // Leak checks belong to the unit tests; the GPU driver keeps allocations past the end of the process.
    options.environment = {{"KELVANE_FPK_PATH", archives.path().string()}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    options.timeout = std::chrono::seconds(60);
    return options;
}

TEST(KelvaneProcess, AVerificationRunWithoutArchivesEndsAtOnceWithTheFatalReport) {
    TempDir empty;
    auto result = run_process(kExecutable, options_for(empty, {"--verify-map-load", "3"}));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_NE(result.standard_error.find("could not start Kelvane: Missing: x300_000.fpk, x301_000.fpk, "
                                         "x302_000.fpk\nSearched: " +
                                         empty.path().string() + "\n"),
              std::string::npos)
        << result.standard_error;
}

TEST(KelvaneProcess, ACommandLineErrorWinsOverMissingArchives) {
    TempDir empty;
    auto result = run_process(kExecutable, options_for(empty, {"--verify-map-load", "x"}));
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_NE(result.standard_error.find("could not start Kelvane: map index must be an unsigned integer\n"),
              std::string::npos)
        << result.standard_error;
    EXPECT_EQ(result.standard_error.find("Missing:"), std::string::npos);
}

TEST(KelvaneProcess, AMapLoadRunOnTheArchivesEndsWithAnErrorUntilItsSuiteExists) {
    TempDir archives;
    write_required_archives(archives);
    auto result = run_process(kExecutable, options_for(archives, {"--verify-map-load", "0"}));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 101);
    EXPECT_NE(result.standard_error.find("map-load verification suite is not available yet"), std::string::npos);
    EXPECT_NE(result.standard_error.find("could not start Kelvane: game application exited with an error"),
              std::string::npos);
}

TEST(KelvaneProcess, TheLogFilterComesFromKelvaneLog) {
    TempDir archives;
    write_required_archives(archives);
    struct Case {
        const char* filter;
        bool info_shown;
    };
    for (const Case& c : {Case{"info", true}, Case{"error", false}}) {
        ProcessOptions options = options_for(archives, {"--verify-map-load", "0"});
        options.environment.emplace_back("KELVANE_LOG", c.filter);
        auto result = run_process(kExecutable, options);
        EXPECT_EQ(
            result.standard_error.find("\nINFO ") != std::string::npos || result.standard_error.rfind("INFO ", 0) == 0,
            c.info_shown)
            << c.filter << "\n"
            << result.standard_error;
        EXPECT_NE(result.standard_error.find("ERROR kelvane_verification: map-load verification suite"),
                  std::string::npos)
            << c.filter;
    }
}

// A display name no X server answers on.
std::string unreachable_display() {
    int number = 97;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    return ":" + std::to_string(number);
}

TEST(KelvaneProcess, WithoutADisplayARunThatNeedsAWindowEndsWithTheFatalReport) {
    TempDir empty;
    TempDir archives;
    write_required_archives(archives);
    struct Case {
        const TempDir* folder;
        std::optional<std::string> display;  // none: DISPLAY unset
        std::string report;
    };
    const std::string missing = "could not start Kelvane: Missing: x300_000.fpk, x301_000.fpk, x302_000.fpk\n";
    const std::string no_window = "could not start Kelvane: could not open the game window: ";
    const Case cases[] = {{&empty, std::nullopt, missing},
                          {&empty, unreachable_display(), missing},
                          {&archives, std::nullopt, no_window},
                          {&archives, unreachable_display(), no_window}};
    for (const Case& c : cases) {
        ProcessOptions options = options_for(*c.folder, {});
        options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        if (c.display)
            options.environment.emplace_back("DISPLAY", *c.display);
        auto result = run_process(kExecutable, options);
        const std::string label = c.display.value_or("no DISPLAY") + (c.folder == &empty ? ", no archives" : "");
        EXPECT_FALSE(result.timed_out) << label;
        EXPECT_EQ(result.exit_status, 101) << label << "\n" << result.standard_error;
        EXPECT_NE(result.standard_error.find(c.report), std::string::npos) << label << "\n" << result.standard_error;
    }
}

// A window found by its title, then closed the way a window manager closes it.
struct WindowRun {
    std::optional<kelvane_testing::display::WindowInfo> window;
    kelvane_testing::process::ProcessResult result;
};

WindowRun run_until_window_closed(const TempDir& archives, const std::string& title) {
    WindowRun run;
    ProcessOptions options = options_for(archives, {});
    options.environment.emplace_back("DISPLAY", std::getenv("DISPLAY"));
    options.while_running = [&](int) {
        run.window = kelvane_testing::display::wait_for_window(title, std::chrono::seconds(45));
        if (run.window)
            kelvane_testing::display::request_window_close(run.window->id);
    };
    run.result = run_process(kExecutable, options);
    return run;
}

class KelvaneWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        display_ = kelvane_testing::display::VirtualDisplay::acquire(reason);
        if (!display_)
            GTEST_SKIP() << reason;
    }
    std::unique_ptr<kelvane_testing::display::VirtualDisplay> display_;
};

TEST_F(KelvaneWindow, MissingArchivesShowTheMissingContentWindowAndEndWithTheFatalReport) {
    TempDir empty;
    auto run = run_until_window_closed(empty, "Kelvane \u2014 game files unavailable");
    ASSERT_TRUE(run.window.has_value()) << run.result.standard_error;
    EXPECT_FALSE(run.result.timed_out);
    EXPECT_EQ(run.result.exit_status, 101);
    EXPECT_NE(run.result.standard_error.find("could not start Kelvane: Missing: x300_000.fpk"), std::string::npos);
}

TEST_F(KelvaneWindow, TheGameOpensMirefoldAt1600By900AndEndsWhenItIsClosed) {
    TempDir archives;
    write_required_archives(archives);
    auto run = run_until_window_closed(archives, "Mirefold");
    ASSERT_TRUE(run.window.has_value()) << run.result.standard_error;
    EXPECT_EQ(run.window->width, 1600u);
    EXPECT_EQ(run.window->height, 900u);
    EXPECT_FALSE(run.result.timed_out);
    EXPECT_EQ(run.result.exit_status, 0) << run.result.standard_error;
}

}  // namespace
