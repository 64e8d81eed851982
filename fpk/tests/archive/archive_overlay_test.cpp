// The overlay tables computed from per-archive entry maps: winners by priority, the file-name index, the
// directory set and the change list between two overlays.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fpk/archive/archive_overlay.hpp"

namespace {

using namespace kelvane_fpk::archive;

ArchiveKey key(std::string_view path) {
    return normalize_archive_entry_path(path);
}

ArchiveEntryMap archive(std::uint64_t index, const std::vector<std::string>& names) {
    // Entry paths point into their archive's reader; here a store that outlives every test stands in for it.
    static std::deque<std::string> stored_names;
    std::vector<ArchiveEntryMap::Row> rows;
    for (std::size_t e = 0; e < names.size(); ++e)
        rows.push_back({key(names[e]), ArchiveEntry{stored_names.emplace_back(names[e]), index, e}});
    return ArchiveEntryMap::last_wins(std::move(rows));
}

struct Overlay {
    std::vector<ArchiveEntryMap> maps;
    ArchiveOverlayState state;

    Overlay(std::vector<ArchiveEntryMap> archives, std::vector<bool> enabled) : maps(std::move(archives)) {
        auto tables = build_archive_winners(maps, enabled);
        state.enabled = std::move(enabled);
        state.winners = std::move(tables.winners);
        state.directories = std::move(tables.directories);
        state.unique_file_names = build_unique_file_name_index(state.winners);
    }

    // "<archive>:<entry path>", or "-" when the key resolves to nothing.
    std::string resolve(std::string_view path) const {
        const ArchiveEntry* entry = state.find_archive_winner(key(path));
        return entry ? std::to_string(entry->archive_index) + ":" + std::string(entry->entry_path) : "-";
    }
};

std::vector<std::string> texts(const std::vector<ArchivePathChange>& changes) {
    std::vector<std::string> out;
    for (const auto& change : changes) {
        const char* kind = change.kind == ArchivePathChangeKind::Added     ? "Added"
                           : change.kind == ArchivePathChangeKind::Changed ? "Changed"
                                                                           : "Removed";
        out.push_back(change.key.text() + " " + kind);
    }
    return out;
}

TEST(ArchiveOverlay, TheHighestEnabledArchiveWins) {
    std::vector<ArchiveEntryMap> maps;
    maps.push_back(archive(0, {"Shared/K.xml"}));
    maps.push_back(archive(1, {"shared/k.xml"}));
    maps.push_back(archive(2, {"other.xml"}));
    maps.push_back(archive(3, {"SHARED\\K.XML"}));
    const Overlay overlay(std::move(maps), {true, true, true, false});
    EXPECT_EQ(overlay.resolve("shared/k.xml"), "1:shared/k.xml");
    EXPECT_EQ(overlay.resolve("Shared\\K.Xml"), "1:shared/k.xml");
}

TEST(ArchiveOverlay, BareFileNamesReachUniqueFilesOnly) {
    struct Case {
        std::vector<std::string> names;
        std::string_view path;
        std::string_view expected;
    };
    const Case cases[] = {
        {{"data/x.xml"}, "X.XML", "0:data/x.xml"},
        {{"data/x.xml", "other/x.xml"}, "x.xml", "-"},                 // ambiguous
        {{"data/x.xml", "other/x.xml", "x.xml"}, "x.xml", "0:x.xml"},  // the top-level file takes precedence
        {{"data/x.xml"}, "ui/x.xml", "-"},                             // two components never use the index
        {{"data/x.xml"}, "", "-"},                                     // the root never reaches the index
        {{"a/.."}, "..", "-"},                                         // ".." has no file name
    };
    for (const Case& c : cases) {
        std::vector<ArchiveEntryMap> maps;
        maps.push_back(archive(0, c.names));
        const Overlay overlay(std::move(maps), {true});
        EXPECT_EQ(overlay.resolve(c.path), c.expected) << c.path;
    }
}

TEST(ArchiveOverlay, AFileNameHeldByManyArchivesCountsOnce) {
    std::vector<ArchiveEntryMap> maps;
    maps.push_back(archive(0, {"data/x.xml"}));
    maps.push_back(archive(1, {"data/x.xml"}));
    const Overlay overlay(std::move(maps), {true, true});
    EXPECT_EQ(overlay.resolve("x.xml"), "1:data/x.xml");
}

TEST(ArchiveOverlay, DirectoriesAreTheRootAndEveryAncestorOfAWinner) {
    std::vector<ArchiveEntryMap> maps;
    maps.push_back(archive(0, {"a.txt", "b/c.txt", "b/d/e.txt", "f/g/h/i.txt"}));
    maps.push_back(archive(1, {"off/x.txt"}));
    const Overlay overlay(std::move(maps), {true, false});
    std::vector<std::string> directories;
    for (const auto& directory : overlay.state.directories.keys())
        directories.push_back(directory.text());
    EXPECT_EQ(directories, (std::vector<std::string>{"", "b", "b/d", "f", "f/g", "f/g/h"}));

    // Folders that leave the previous entry's folder part-way, and rooted keys, give the same set.
    std::vector<ArchiveEntryMap> mixed;
    const std::string deep_folder = "x/" + std::string(40, 'd');
    mixed.push_back(archive(0, {"x/y/z/1", "x/y/w/2", "x/q/3", "x/y/z/4", "x/y/5", "/r/s/6", "/r/7", "x/yy/8",
                                // A short key after a long folder: the last folder's directories lie beyond it.
                                deep_folder + "/9", "x/" + std::string(20, 'f')}));
    const Overlay interleaved(std::move(mixed), {true});
    directories.clear();
    for (const auto& directory : interleaved.state.directories.keys())
        directories.push_back(directory.text());
    EXPECT_EQ(directories, (std::vector<std::string>{"", "/", "/r", "/r/s", "x", deep_folder, "x/q", "x/y", "x/y/w",
                                                     "x/y/z", "x/yy"}));

    const Overlay empty({}, {});
    ASSERT_EQ(empty.state.directories.size(), 1u);
    EXPECT_TRUE(empty.state.directories.contains(key("")));
}

TEST(ArchiveOverlay, ChangeListsFollowWinnersAndTheFileNameIndex) {
    struct Case {
        const char* scenario;
        std::vector<std::vector<std::string>> archives;
        std::vector<bool> before;
        std::vector<bool> after;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"the winner moves to a lower archive",
         {{"data/x.xml"}, {"data/x.xml"}},
         {true, true},
         {true, false},
         {"data/x.xml Changed", "x.xml Changed"}},
        {"the last holder goes",
         {{"data/x.xml"}, {"data/x.xml"}},
         {true, false},
         {false, false},
         {"data/x.xml Removed", "x.xml Removed"}},
        {"an archive comes back", {{"data/x.xml"}}, {false}, {true}, {"data/x.xml Added", "x.xml Added"}},
        {"a key moves to the archive switched on",
         {{"a.xml", "b/c.xml"}, {"a.xml"}},
         {true, false},
         {true, true},
         {"a.xml Changed"}},
        {"all keys lose to a higher archive", {{"a.xml"}, {"a.xml"}}, {false, true}, {true, true}, {}},
        {"a second file of one name makes it ambiguous",
         {{"data/x.xml"}, {"other/x.xml"}},
         {true, false},
         {true, true},
         {"other/x.xml Added", "x.xml Removed"}},
    };
    for (const Case& c : cases) {
        auto maps_for = [&] {
            std::vector<ArchiveEntryMap> maps;
            for (std::size_t i = 0; i < c.archives.size(); ++i)
                maps.push_back(archive(i, c.archives[i]));
            return maps;
        };
        const Overlay before(maps_for(), c.before);
        const Overlay after(maps_for(), c.after);
        EXPECT_EQ(texts(archive_path_changes(before.state.winners, before.state.unique_file_names, after.state.winners,
                                             after.state.unique_file_names)),
                  c.changes)
            << c.scenario;
    }
}

TEST(ArchiveOverlay, EntryPathsCompareAsPathsWithTheirOwnCase) {
    std::vector<ArchiveEntryMap> a;
    a.push_back(archive(0, {"Data/X.xml"}));
    std::vector<ArchiveEntryMap> b;
    b.push_back(archive(0, {"Data\\X.xml"}));
    std::vector<ArchiveEntryMap> c;
    c.push_back(archive(0, {"data/x.xml"}));
    const Overlay first(std::move(a), {true});
    const Overlay same(std::move(b), {true});
    const Overlay recased(std::move(c), {true});
    EXPECT_FALSE(archive_winner_changed(first.state.winners, same.state.winners, key("data/x.xml")));
    EXPECT_TRUE(archive_winner_changed(first.state.winners, recased.state.winners, key("data/x.xml")));
}

}  // namespace
