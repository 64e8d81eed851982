// The revision-keyed archive listing and the recursive folder listing over archives and loose files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game-assets/asset_source/archive_entry_listings.hpp"
#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"

namespace {

using namespace kelvane_game_assets::asset_source;
using game_assets_test::TestInstallation;

std::vector<std::string> texts(const ArchiveEntryListing& listing) {
    std::vector<std::string> out;
    for (const ArchiveKey& key : *listing.paths)
        out.push_back(key.text());
    return out;
}

TEST(ArchiveEntryListings, OneListPerRevisionInPathOrder) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"maps/a-b.xml", "1"}, {"Maps/A/B.xml", "2"}, {"z.xml", "3"}})
        .archive("b.fpk", {{"maps/a-b.xml", "4"}, {"mod.xml", "5"}});
    const InstallationAssetSource source = installation.source();

    const ArchiveEntryListing first = cached_archive_entry_listing(source);
    EXPECT_EQ(first.revision, 0u);
    EXPECT_EQ(texts(first), (std::vector<std::string>{"maps/a/b.xml", "maps/a-b.xml", "mod.xml", "z.xml"}));
    EXPECT_EQ(cached_archive_entry_listing(source).paths, first.paths);

    ASSERT_TRUE(set_installation_archive_enabled(source, 1, false).has_value());
    const ArchiveEntryListing second = cached_archive_entry_listing(source);
    EXPECT_EQ(second.revision, 1u);
    EXPECT_NE(second.paths, first.paths);
    EXPECT_EQ(texts(second), (std::vector<std::string>{"maps/a/b.xml", "maps/a-b.xml", "z.xml"}));
}

TEST(ArchiveEntryListings, FolderListingsMergeArchivesAndLooseFiles) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"maps/a-b.xml", "1"}, {"maps/zoo/deep/x.xml", "2"}, {"archived/y.xml", "3"}})
        .loose("Maps/A/B.xml", "loose")
        .loose("Maps/zoo/deep/X.XML", "both")
        .loose("loose/only.xml", "loose")
        .loose("outside.xml", "root");
    kelvane_testing::files::TempDir elsewhere;
    elsewhere.write("linked.xml", "linked");
    std::filesystem::create_directory_symlink(elsewhere.path(), installation.folder() / "Maps" / "link");
    std::filesystem::create_symlink(elsewhere.path() / "linked.xml", installation.folder() / "Maps" / "l.xml");
    const InstallationAssetSource source = installation.source();

    EXPECT_EQ(list_installation_directory_paths(source, "maps"),
              (std::vector<std::string>{"maps/a/b.xml", "maps/a-b.xml", "maps/zoo/deep/x.xml"}));
    EXPECT_EQ(list_installation_directory_paths(source, "loose"), (std::vector<std::string>{"loose/only.xml"}));
    EXPECT_EQ(list_installation_directory_paths(source, "ARCHIVED"), (std::vector<std::string>{"archived/y.xml"}));
    EXPECT_TRUE(list_installation_directory_paths(source, "maps/../..").empty());
    EXPECT_TRUE(list_installation_directory_paths(source, "absent").empty());
}

}  // namespace
