#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "game/launch/archive_discovery.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using kelvane_game::launch::archive_discovery_order_key;
using kelvane_game::launch::discover_archives;
using kelvane_game::launch::find_missing_required_archives;
using kelvane_game::launch::StartErrorKind;
using kelvane_testing::files::TempDir;

std::vector<std::string> names(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (auto& p : paths)
        out.push_back(p.filename().string());
    return out;
}

// Restores KELVANE_FPK_PATH after a test changes it.
class FpkPathGuard {
public:
    FpkPathGuard() {
        if (const char* v = std::getenv("KELVANE_FPK_PATH"))
            saved_ = v;
    }
    ~FpkPathGuard() {
        if (saved_)
            ::setenv("KELVANE_FPK_PATH", saved_->c_str(), 1);
        else
            ::unsetenv("KELVANE_FPK_PATH");
    }

private:
    std::optional<std::string> saved_;
};

TEST(ArchiveDiscovery, OrdersNumberedArchivesFirstThenByLowerCasedName) {
    TempDir dir;
    for (const char* n : {"Meadow.fpk", "x301_000.fpk", "X300_000.FPK", "aaa.fpk", "x3.fpk", "x302_000.fpk"})
        dir.write(n, "");
    auto found = discover_archives(dir.path());
    ASSERT_TRUE(found.has_value()) << found.error().text;
    EXPECT_EQ(names(*found), (std::vector<std::string>{"x3.fpk", "X300_000.FPK", "x301_000.fpk", "x302_000.fpk",
                                                       "aaa.fpk", "Meadow.fpk"}));
}

TEST(ArchiveDiscovery, OrderKeys) {
    struct Case {
        const char* name;
        bool not_numbered;
        const char* lowered;
    };
    const Case cases[] = {
        {"x.fpk", false, "x.fpk"},
        {"x3.fpk", false, "x3.fpk"},
        {"X300_000.FPK", false, "x300_000.fpk"},
        {"x30a_000.fpk", true, "x30a_000.fpk"},
        {"xfiles.fpk", true, "xfiles.fpk"},
        {"Meadow.fpk", true, "meadow.fpk"},
        {"\xC3\x84x.fpk", true, "\xC3\x84x.fpk"},  // letters outside A to Z are not folded
        {"\xFF.fpk", true, "\xEF\xBF\xBD.fpk"},    // invalid UTF-8 becomes the replacement character
        // One replacement character per maximal invalid sequence: a cut three-byte character is one.
        {"a\xE2\x82.fpk", true, "a\xEF\xBF\xBD.fpk"},
        {"\xF0\x9F\x98\xFF.fpk", true, "\xEF\xBF\xBD\xEF\xBF\xBD.fpk"},
    };
    for (const auto& c : cases) {
        auto [not_numbered, lowered] = archive_discovery_order_key(fs::path("/some/dir") / c.name);
        EXPECT_EQ(not_numbered, c.not_numbered) << c.name;
        EXPECT_EQ(lowered, c.lowered) << c.name;
    }
    // The full stop sorts before the digit 0, and x.fpk before x3.fpk.
    EXPECT_LT(archive_discovery_order_key("x3.fpk"), archive_discovery_order_key("x300_000.fpk"));
    EXPECT_LT(archive_discovery_order_key("x.fpk"), archive_discovery_order_key("x3.fpk"));
    EXPECT_LT(archive_discovery_order_key("x999.fpk"), archive_discovery_order_key("x30a_000.fpk"));
}

TEST(ArchiveDiscovery, NamesDifferingOnlyInCaseKeepTheirListingOrder) {
    std::vector<fs::path> paths = {"b/AB.fpk", "a/ab.fpk"};
    EXPECT_EQ(archive_discovery_order_key(paths[0]), archive_discovery_order_key(paths[1]));
}

TEST(ArchiveDiscovery, KeepsOnlyFpkFilesFollowingLinks) {
    TempDir dir;
    for (const char* n :
         {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk", "notes.txt", "x300_000.fpk.bak", ".fpk", "upper.FpK"})
        dir.write(n, "");
    fs::create_directory(dir.path() / "folder.fpk");
    fs::create_symlink(dir.path() / "x300_000.fpk", dir.path() / "linked.fpk");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "broken.fpk");
    auto found = discover_archives(dir.path());
    ASSERT_TRUE(found.has_value()) << found.error().text;
    EXPECT_EQ(names(*found),
              (std::vector<std::string>{"x300_000.fpk", "x301_000.fpk", "x302_000.fpk", "linked.fpk", "upper.FpK"}));
}

TEST(ArchiveDiscovery, MissingRequiredArchivesAreListedInTheirFixedOrder) {
    struct Case {
        std::vector<const char*> present;
        const char* missing_line;
    };
    const Case cases[] = {
        {{}, "Missing: x300_000.fpk, x301_000.fpk, x302_000.fpk"},
        {{"x301_000.fpk"}, "Missing: x300_000.fpk, x302_000.fpk"},
        {{"x300_000.fpk", "x301_000.fpk"}, "Missing: x302_000.fpk"},
        {{"X300_000.FPK", "x301_000.fpk", "x302_000.fpk.bak"}, "Missing: x302_000.fpk"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const char* n : c.present)
            dir.write(n, "");
        auto found = discover_archives(dir.path());
        ASSERT_FALSE(found.has_value());
        EXPECT_EQ(found.error().kind, StartErrorKind::NotFound);
        EXPECT_EQ(found.error().text, std::string(c.missing_line) + "\nSearched: " + dir.path().string());
    }
}

TEST(ArchiveDiscovery, OnlyARegularFileNamedLikeARequiredArchiveCounts) {
    // A pipe would block the mount that opens it; a device or socket is no archive either.
    const std::vector<std::function<void(const fs::path&)>> not_files = {
        [](const fs::path& p) { fs::create_directory(p); },
        [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
        [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
    };
    for (std::size_t i = 0; i < not_files.size(); ++i) {
        TempDir dir;
        dir.write("x301_000.fpk", "");
        dir.write("x302_000.fpk", "");
        not_files[i](dir.path() / "x300_000.fpk");
        auto found = discover_archives(dir.path());
        ASSERT_FALSE(found.has_value()) << i;
        EXPECT_EQ(found.error().text, "Missing: x300_000.fpk\nSearched: " + dir.path().string()) << i;
    }
}

TEST(ArchiveDiscovery, UnreadableFoldersReportTheSystemError) {
    auto missing = discover_archives("/nonexistent/kelvane-folder");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, StartErrorKind::NotFound);
    EXPECT_EQ(missing.error().text, "Cannot read /nonexistent/kelvane-folder: No such file or directory (os error 2)");

    // The folder's display form decodes invalid UTF-8 per maximal sequence too.
    const fs::path cut = "/nonexistent/caf\xC3";
    EXPECT_EQ(discover_archives(cut).error().text,
              "Cannot read /nonexistent/caf\xEF\xBF\xBD: No such file or directory (os error 2)");

    auto empty = discover_archives("");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().text, "Cannot read : No such file or directory (os error 2)");
}

TEST(ArchiveDiscovery, FindMissingComparesWholeNamesWithoutAsciiCase) {
    auto missing = find_missing_required_archives({"a/X300_000.FPK", "b/x301_000.fpkx", "c/x302_000.fpk"});
    EXPECT_EQ(missing, (std::vector<std::string>{"x301_000.fpk"}));
}

TEST(ArchiveDiscovery, TheFolderComesFromTheEnvironmentWhenSetEvenEmpty) {
    FpkPathGuard guard;
    ::setenv("KELVANE_FPK_PATH", "relative/folder", 1);
    EXPECT_EQ(kelvane_game::launch::archive_folder().value(), fs::path("relative/folder"));
    ::setenv("KELVANE_FPK_PATH", "", 1);
    EXPECT_EQ(kelvane_game::launch::archive_folder().value(), fs::path(""));
    ::unsetenv("KELVANE_FPK_PATH");
    auto folder = kelvane_game::launch::archive_folder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(fs::exists(*folder / "kelvane_game_tests"));
}

}  // namespace
