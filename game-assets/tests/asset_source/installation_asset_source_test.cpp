// Reading installation paths: the memory cache and its admission rules, archive winners before loose files, and
// the guard that keeps loose paths inside the installation folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

using namespace kelvane_game_assets::asset_source;
using game_assets_test::as_text;
using game_assets_test::TestInstallation;
using game_assets_test::ZipBuilder;
using kelvane_testing::archives::ZipEntrySpec;
namespace fs = std::filesystem;

// The source labels that `count` reads of `path` were served from, grouped: archive, then memory cache, then loose.
std::vector<std::string> labels_of_reads(const InstallationAssetSource& source, std::string_view path, int count) {
    begin_asset_read_statistics(source);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(read_installation_source_bytes(source, path).has_value());
    const AssetReadStatistics statistics = take_asset_read_statistics(source);
    std::vector<std::string> labels;
    labels.insert(labels.end(), statistics.archive.reads, "archive");
    labels.insert(labels.end(), statistics.memory_cache.reads, "memory-cache");
    labels.insert(labels.end(), statistics.loose.reads, "loose");
    return labels;
}

bool is_cached(const InstallationAssetSource& source, std::string_view path) {
    return source.memory_cache().cache.entries.contains(kelvane_fpk::archive::normalize_archive_entry_path(path));
}

TEST(InstallationAssetSource, AnyPathSpellingReadsTheSameArchiveEntryAndSharesItsCacheKey) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"textures/foo.dds", "dds bytes"}});
    const InstallationAssetSource source = installation.source();

    const auto first = read_installation_source_bytes(source, "Textures\\Foo.DDS");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(as_text(*first), "dds bytes");
    ASSERT_TRUE(read_installation_source_bytes(source, "textures/foo.dds").has_value());
    EXPECT_TRUE(is_cached(source, "textures/foo.dds"));
    EXPECT_EQ(source.memory_cache().cache.entries.size(), 1u);
}

TEST(InstallationAssetSource, APathIsCachedAfterItsSecondReadAndServedFromMemoryFromTheThird) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "archived"}}).loose("b.xml", "loose");
    const InstallationAssetSource source = installation.source();

    ASSERT_TRUE(read_installation_source_bytes(source, "a.xml").has_value());
    EXPECT_FALSE(is_cached(source, "a.xml"));
    EXPECT_TRUE(
        source.memory_cache().cache.seen_paths.contains(kelvane_fpk::archive::normalize_archive_entry_path("a.xml")));
    ASSERT_TRUE(read_installation_source_bytes(source, "a.xml").has_value());
    EXPECT_TRUE(is_cached(source, "a.xml"));
    EXPECT_EQ(source.memory_cache().cache.cached_bytes, 8u);

    EXPECT_EQ(labels_of_reads(source, "a.xml", 1), (std::vector<std::string>{"memory-cache"}));
    EXPECT_EQ(labels_of_reads(source, "b.xml", 3), (std::vector<std::string>{"memory-cache", "loose", "loose"}));
}

TEST(InstallationAssetSource, AdmissionKeepsToTheBlockLimitAndTheBudget) {
    struct Case {
        const char* name;
        std::size_t length;
        std::uint64_t cached_before;
        bool admitted;
    };
    const Case cases[] = {
        {"a block of exactly one mebibyte", 1'048'576, 0, true},
        {"a block one byte larger", 1'048'577, 0, false},
        {"a small block that fits the budget exactly", 16, kMemoryCacheBudget - 16, true},
        {"a small block one byte past the budget", 16, kMemoryCacheBudget - 15, false},
        {"any block when the sum would overflow", 1, ~std::uint64_t{0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation installation;
        installation.loose("big.bin", std::string(c.length, 'x'));
        const InstallationAssetSource source = installation.source();
        source.memory_cache().cache.cached_bytes = c.cached_before;
        for (int i = 0; i < 3; ++i) {
            const auto bytes = read_installation_source_bytes(source, "big.bin");
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(bytes->size(), c.length);
        }
        EXPECT_EQ(is_cached(source, "big.bin"), c.admitted);
        EXPECT_EQ(source.memory_cache().cache.cached_bytes, c.admitted ? c.cached_before + c.length : c.cached_before);
    }
}

TEST(InstallationAssetSource, PathsThatLeaveTheInstallationAreRefused) {
    TestInstallation installation;
    installation.loose("x.xml", "root x").loose("a/y.xml", "");
    const InstallationAssetSource source = installation.source();

    for (const char* path : {"../x.xml", "a/../../x.xml", "a/./../../x.xml", "C:/x.xml", "c:x.xml", "/x.xml", "\\x.xml",
                             "//server/share/x.xml", "\\\\server\\share\\x.xml"}) {
        SCOPED_TRACE(path);
        const auto read = read_installation_source_bytes(source, path);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, IoErrorKind::InvalidInput);
        EXPECT_EQ(read.error().message, "asset path must stay within the installation directory");
    }
    const auto inside = read_installation_source_bytes(source, "a/../x.xml");
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(as_text(*inside), "root x");

    // The walk goes in path order: a missing folder is not found before the ".." that would climb out is reached,
    // and one that climbs out fails before a later missing name is looked for.
    const std::pair<const char*, IoErrorKind> in_order[] = {
        {"missing/../../x.xml", IoErrorKind::NotFound},
        {"a/missing/../../../x.xml", IoErrorKind::NotFound},
        {"a/../../missing/x.xml", IoErrorKind::InvalidInput},
    };
    for (const auto& [path, kind] : in_order) {
        const auto read = read_installation_source_bytes(source, path);
        ASSERT_FALSE(read.has_value()) << path;
        EXPECT_EQ(read.error().kind, kind) << path;
    }
    EXPECT_EQ(read_installation_source_bytes(source, "missing/../../x.xml").error().message,
              "asset missing/../../x.xml was not found");

    // A name holding a NUL byte names no file, not the file named by the bytes before it.
    for (const std::string& path : {std::string("x.xml\0.dds", 10), std::string("a\0b/y.xml", 9)}) {
        const auto read = read_installation_source_bytes(source, path);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, IoErrorKind::NotFound);
    }
}

TEST(InstallationAssetSource, SymbolicLinksMayNotLeadOutOfTheInstallation) {
    kelvane_testing::files::TempDir outside;
    outside.write("secret.txt", "outside");
    TestInstallation installation;
    installation.loose("data/inner.txt", "inside");
    fs::create_directory_symlink(outside.path(), installation.folder() / "escape");
    fs::create_symlink(outside.path() / "secret.txt", installation.folder() / "secret.txt");
    fs::create_directory_symlink(installation.folder() / "data", installation.folder() / "alias");
    const InstallationAssetSource source = installation.source();

    // Refused where the link is stepped on, whatever the folder outside holds.
    for (const char* path : {"escape/secret.txt", "Escape/SECRET.TXT", "secret.txt", "escape", "escape/missing.txt",
                             "ESCAPE/missing/../secret.txt"}) {
        SCOPED_TRACE(path);
        const auto resolved = resolve_installation_loose_path(source, path);
        ASSERT_FALSE(resolved.has_value());
        EXPECT_EQ(resolved.error().message, "asset path must stay within the installation directory");
    }
    const auto through_inner_link = read_installation_source_bytes(source, "alias/inner.txt");
    ASSERT_TRUE(through_inner_link.has_value());
    EXPECT_EQ(as_text(*through_inner_link), "inside");
}

TEST(InstallationAssetSource, AnArchivedPathWhoseEntryCannotBeReadDoesNotFallBackToALooseFile) {
    ZipBuilder zip;
    zip.add(ZipEntrySpec{.name = "broken.xml", .data = "archived", .crc_override = 0x1234u});
    TestInstallation installation;
    installation.archive("a.fpk", zip).loose("broken.xml", "loose");
    const InstallationAssetSource source = installation.source();

    const auto read = read_installation_source_bytes(source, "broken.xml");
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().kind, IoErrorKind::NotFound);
}

TEST(InstallationAssetSource, LooseNamesMatchWithoutRegardToLetterCase) {
    TestInstallation installation;
    installation.loose("Maps/Zoo.XML", "zoo").loose("Other/Zoo.xml", "one").loose("Other/ZOO.xml", "two");
    installation.loose("Exact/zoo.xml", "exact").loose("Exact/ZOO.xml", "upper");
    const InstallationAssetSource source = installation.source();

    const auto zoo = read_installation_source_bytes(source, "maps/zoo.xml");
    ASSERT_TRUE(zoo.has_value());
    EXPECT_EQ(as_text(*zoo), "zoo");
    EXPECT_EQ(*resolve_installation_loose_path(source, "MAPS/zoo.xml"), installation.folder() / "Maps" / "Zoo.XML");

    const auto ambiguous = read_installation_source_bytes(source, "other/zoo.xml");
    ASSERT_FALSE(ambiguous.has_value());
    EXPECT_EQ(ambiguous.error().kind, IoErrorKind::InvalidData);
    EXPECT_EQ(ambiguous.error().message, "asset other/zoo.xml has ambiguous filename casing");

    const auto exact = read_installation_source_bytes(source, "EXACT/ZOO.XML");
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(as_text(*exact), "exact");

    const auto missing = resolve_installation_loose_path(source, "Maps/Lion.xml");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().message, "asset Maps/Lion.xml was not found");
}

TEST(InstallationAssetSource, AFailedReadChangesNeitherTheCacheNorTheStatistics) {
    TestInstallation installation;
    const InstallationAssetSource source = installation.source();
    begin_asset_read_statistics(source);
    EXPECT_FALSE(read_installation_source_bytes(source, "missing.xml").has_value());
    EXPECT_FALSE(read_installation_source_bytes(source, "missing.xml").has_value());
    EXPECT_EQ(take_asset_read_statistics(source), AssetReadStatistics{});
    EXPECT_TRUE(source.memory_cache().cache.seen_paths.empty());
}

TEST(InstallationAssetSource, CopiesShareTheCacheAndTheStatistics) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "archived"}});
    const InstallationAssetSource source = installation.source();
    const InstallationAssetSource copy = source;
    begin_asset_read_statistics(source);
    ASSERT_TRUE(read_installation_source_bytes(source, "a.xml").has_value());
    ASSERT_TRUE(read_installation_source_bytes(copy, "a.xml").has_value());
    EXPECT_TRUE(is_cached(source, "a.xml"));
    EXPECT_EQ(take_asset_read_statistics(copy).archive.reads, 2u);
}

}  // namespace
