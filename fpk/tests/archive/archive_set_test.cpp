// Mounting archive sets, the names and entries they keep, switching archives, and the set's queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fpk/archive/archive_reading.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/tests/archive/archive_test_support.hpp"

namespace {

using namespace kelvane_fpk::archive;
using fpk_test::ArchiveFolder;
using fpk_test::Compression;
using fpk_test::ZipBuilder;
using fpk_test::ZipEntrySpec;
using kelvane_fpk::io::IoErrorKind;
using kelvane_testing::archives::EndRecordOverrides;

// The archive's keys in key order.
std::vector<std::string> keys_of(const ArchiveSet& set, std::size_t archive) {
    std::vector<ArchiveKey> keys;
    for (const auto& row : set.archive_entries()[archive].rows())
        keys.push_back(row.key);
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> texts;
    for (const auto& key : keys)
        texts.push_back(key.text());
    return texts;
}

std::vector<std::string> texts(const std::vector<ArchiveKey>& keys) {
    std::vector<std::string> out;
    for (const auto& key : keys)
        out.push_back(key.text());
    return out;
}

std::string resolved_archive(const ArchiveSet& set, std::string_view path) {
    const auto resolved = set.resolve_archive_entry(path);
    return resolved ? set.archive_names()[resolved->archive_index] : "-";
}

TEST(ArchiveSet, AnEmptyListMountsAnEmptySet) {
    const auto set = mount_archives({});
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->archive_count(), 0u);
    EXPECT_TRUE(set->list_mounted_archives().empty());
    EXPECT_TRUE(set->snapshot_archive_winners().winners.empty());
    EXPECT_EQ(set->archive_overlay_revision(), 0u);
    EXPECT_TRUE(set->is_archive_directory(""));
    ASSERT_TRUE(set->list_archive_directory("").has_value());
    EXPECT_TRUE(set->list_archive_directory("")->empty());
}

TEST(ArchiveSet, KeepsLowerCasedNamesAndListsArchivesInOrder) {
    ArchiveFolder folder;
    folder.add_files("X300_000.FPK", {"a.xml"});
    folder.add_files("Mod.fpk", {"b.xml"});
    folder.add_files("x302_000.fpk", {"c.xml"});
    const ArchiveSet set = folder.mount();
    EXPECT_EQ(set.archive_names(), (std::vector<std::string>{"x300_000.fpk", "mod.fpk", "x302_000.fpk"}));
    const auto listed = set.list_mounted_archives();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].file_name, "x300_000.fpk");
    EXPECT_TRUE(listed[0].enabled);
    EXPECT_TRUE(listed[0].required);
    EXPECT_FALSE(listed[1].required);
    EXPECT_TRUE(listed[2].required);
}

TEST(ArchiveSet, ALaterCentralDirectoryEntryReplacesAnEarlierOneOfTheSameKey) {
    ArchiveFolder folder;
    folder.add("a.fpk", ZipBuilder().add_stored("Data/A.xml", "first").add_stored("data\\a.XML", "second"));
    const ArchiveSet set = folder.mount();
    const auto rows = set.archive_entries()[0].rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key.text(), "data/a.xml");
    EXPECT_EQ(rows[0].value.entry_index, 1u);
    EXPECT_EQ(rows[0].value.entry_path, "data\\a.XML");
}

TEST(ArchiveSet, LeavesOutDirectoriesAndNamesThatAreNotEnclosed) {
    ArchiveFolder folder;
    ZipBuilder zip;
    for (std::string name : {"../x.xml", "/x.xml", "\\x.xml", "C:/x.xml", "c:x.xml", "a/../../x.xml", "dir/", "dir\\",
                             "kept/a/../x.xml", "./dot.xml", "plain.xml"}) {
        zip.add_stored(name, "data");
    }
    zip.add_stored(std::string("nul\0.xml", 8), "data");
    folder.add("a.fpk", zip);
    const ArchiveSet set = folder.mount();
    EXPECT_EQ(keys_of(set, 0), (std::vector<std::string>{"./dot.xml", "kept/a/../x.xml", "plain.xml"}));
}

TEST(ArchiveSet, DecodesStoredNamesAsUtf8WhenFlaggedOrValidAndAsCodePage437Otherwise) {
    ArchiveFolder folder;
    folder.add("a.fpk", ZipBuilder()
                            .add({.name = "\xC3\x84rger.xml", .data = "u", .utf8_name = true})
                            .add({.name = "\x8Enderung.xml", .data = "c"})
                            .add({.name = "Donn\xC3\xA9"
                                          "es.xml",
                                  .data = "v"})
                            .add({.name = "fl\xC3\xBC\x9A.xml", .data = "w"}));
    const ArchiveSet set = folder.mount();
    // Only ASCII letters are lower-cased: the capital A with diaeresis stays. A name that is not valid UTF-8 is
    // code page 437 as a whole, its valid-looking pair of bytes included.
    EXPECT_EQ(keys_of(set, 0), (std::vector<std::string>{"donn\xC3\xA9"
                                                         "es.xml",
                                                         "fl\xE2\x94\x9C\xE2\x95\x9D\xC3\x9C.xml",
                                                         "\xC3\x84nderung.xml", "\xC3\x84rger.xml"}));
}

TEST(ArchiveSet, MountFailuresNameTheArchiveAndLeaveNothingBehind) {
    ArchiveFolder folder;
    const auto good = folder.add_files("good.fpk", {"a.xml"});
    const auto missing = folder.dir().path() / "missing.fpk";
    const auto garbage = folder.dir().write("garbage.fpk", std::string(100, 'z'));
    auto write = [&](std::string_view name, const ZipBuilder& zip) { return zip.write(folder.dir(), name); };
    const auto truncated = write("truncated.fpk", ZipBuilder().add_stored("a.xml", "hello").truncate_to(80));
    const auto huge_count = write("count.fpk", ZipBuilder().add_stored("a", "x").end_record({.entry_count = 60000}));
    const auto outside = write("outside.fpk", ZipBuilder().add_stored("a", "x").end_record({.directory_offset = 5000}));
    const auto disks = write("disks.fpk", ZipBuilder().add_stored("a", "x").end_record({.disk_number = 1}));
    const auto zip64_disks =
        write("zip64disks.fpk", ZipBuilder().add_stored("a", "x").end_record({.zip64 = true, .zip64_disk_count = 2}));
    const auto encrypted =
        write("encrypted.fpk", ZipBuilder().add_stored("a", "x").add({.name = "b", .encrypted = true}));
    const auto method = write("method.fpk", ZipBuilder().add({.name = "b", .data = "x", .method_override = 12}));
    const auto local = write("local.fpk", ZipBuilder().add({.name = "b", .data = "x", .bad_local_signature = true}));
    const auto offset =
        write("offset.fpk", ZipBuilder().add({.name = "b", .data = "x", .local_header_offset_override = 90000}));
    const auto as_folder = folder.dir().path() / "folder.fpk";
    std::filesystem::create_directory(as_folder);

    struct Case {
        std::filesystem::path path;
        IoErrorKind kind;
        std::string message;
    };
    const Case cases[] = {
        {folder.dir().path() / "..", IoErrorKind::Other, "FPK path has no filename"},
        {missing, IoErrorKind::NotFound,
         "Cannot open " + missing.string() + ": No such file or directory (os error 2)"},
        {garbage, IoErrorKind::Other,
         "Cannot read " + garbage.string() + ": invalid Zip archive: no end of central directory record"},
        {truncated, IoErrorKind::Other,
         "Cannot read " + truncated.string() + ": invalid Zip archive: no end of central directory record"},
        {huge_count, IoErrorKind::Other,
         "Cannot read " + huge_count.string() +
             ": invalid Zip archive: central directory is too small for its entry count"},
        {outside, IoErrorKind::Other,
         "Cannot read " + outside.string() + ": invalid Zip archive: central directory lies outside the archive"},
        {disks, IoErrorKind::Other,
         "Cannot read " + disks.string() +
             ": unsupported Zip archive: archives split over several disks are not supported"},
        {zip64_disks, IoErrorKind::Other,
         "Cannot read " + zip64_disks.string() +
             ": unsupported Zip archive: archives split over several disks are not supported"},
        {as_folder, IoErrorKind::Other, "Cannot open " + as_folder.string() + ": Is a directory (os error 21)"},
        // Failures of one entry name the archive and the entry.
        {encrypted, IoErrorKind::Other,
         "Cannot read " + encrypted.string() + ": entry b: unsupported Zip archive: Password required to decrypt file"},
        {method, IoErrorKind::Other,
         "Cannot read " + method.string() + ": entry b: unsupported Zip archive: Compression method not supported"},
        {local, IoErrorKind::Other,
         "Cannot read " + local.string() + ": entry b: invalid Zip archive: Invalid local file header"},
        {offset, IoErrorKind::Other,
         "Cannot read " + offset.string() + ": entry b: i/o error (unexpected end of file)"},
    };
    for (const Case& c : cases) {
        const std::vector<std::filesystem::path> paths = {good, c.path};
        const auto set = mount_archives(paths);
        ASSERT_FALSE(set.has_value()) << c.path;
        EXPECT_EQ(set.error().kind, c.kind) << c.path;
        EXPECT_EQ(set.error().message, c.message);
    }
}

TEST(ArchiveSet, SwitchingAnArchiveReportsTheKeysWhoseWinnerChanged) {
    ArchiveFolder folder;
    folder.add_files("low.fpk", {"data/x.xml", "data/low.xml"});
    folder.add_files("high.fpk", {"Data/X.xml"});
    ArchiveSet set = folder.mount();
    EXPECT_EQ(resolved_archive(set, "data/x.xml"), "high.fpk");

    auto changes = set.rebuild_archive_overlay(1, false);
    ASSERT_TRUE(changes.has_value());
    ASSERT_EQ(changes->size(), 2u);
    EXPECT_EQ((*changes)[0],
              (ArchivePathChange{normalize_archive_entry_path("data/x.xml"), ArchivePathChangeKind::Changed}));
    EXPECT_EQ((*changes)[1],
              (ArchivePathChange{normalize_archive_entry_path("x.xml"), ArchivePathChangeKind::Changed}));
    EXPECT_EQ(resolved_archive(set, "data/x.xml"), "low.fpk");
    EXPECT_EQ(set.archive_overlay_revision(), 1u);
    EXPECT_FALSE(set.list_mounted_archives()[1].enabled);

    // Setting the state it already has changes nothing, not even the revision.
    changes = set.rebuild_archive_overlay(1, false);
    ASSERT_TRUE(changes.has_value());
    EXPECT_TRUE(changes->empty());
    EXPECT_EQ(set.archive_overlay_revision(), 1u);

    changes = set.rebuild_archive_overlay(1, true);
    ASSERT_TRUE(changes.has_value());
    EXPECT_EQ(changes->size(), 2u);
    EXPECT_EQ(set.archive_overlay_revision(), 2u);
    EXPECT_EQ(resolved_archive(set, "data/x.xml"), "high.fpk");
}

TEST(ArchiveSet, RefusedSwitchesChangeNothing) {
    ArchiveFolder folder;
    folder.add_files("X301_000.FPK", {"a.xml"});
    folder.add_files("mod.fpk", {"b.xml"});
    ArchiveSet set = folder.mount();

    struct Case {
        std::uint64_t index;
        bool enabled;
        IoErrorKind kind;
        std::string_view message;
    };
    const Case cases[] = {
        {0, false, IoErrorKind::PermissionDenied, "x301_000.fpk is a required FPK archive"},
        {2, true, IoErrorKind::InvalidInput, "unknown FPK archive"},
        {2, false, IoErrorKind::InvalidInput, "unknown FPK archive"},
    };
    for (const Case& c : cases) {
        const auto result = set.rebuild_archive_overlay(c.index, c.enabled);
        ASSERT_FALSE(result.has_value()) << c.message;
        EXPECT_EQ(result.error().kind, c.kind);
        EXPECT_EQ(result.error().message, c.message);
    }
    EXPECT_EQ(set.archive_overlay_revision(), 0u);
    EXPECT_TRUE(set.list_mounted_archives()[0].enabled);

    // A required archive can be switched on (it is already), and the last index works.
    EXPECT_TRUE(set.rebuild_archive_overlay(0, true).value().empty());
    EXPECT_TRUE(set.rebuild_archive_overlay(1, false).has_value());
}

TEST(ArchiveSet, RequiredArchivesAreRecognisedByTheirExactFileName) {
    struct Case {
        std::string path;
        bool required;
    };
    const Case cases[] = {
        {"x300_000.fpk", true},     {"x301_000.fpk", true},      {"games/x302_000.fpk", true},
        {"X300_000.FPK", false},    {"x300_000.fpk.bak", false}, {"x303_000.fpk", false},
        {"x300_000.fpk/..", false}, {"x30\xFF_000.fpk", false},  {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_required_archive(c.path), c.required) << c.path;
}

TEST(ArchiveSet, FindsTheFirstEnabledArchiveHoldingAKey) {
    ArchiveFolder folder;
    folder.add_files("a.fpk", {"Data/K.xml"});
    folder.add_files("b.fpk", {"other.xml"});
    folder.add_files("c.fpk", {"data/k.xml", "data/only.xml"});
    ArchiveSet set = folder.mount();
    EXPECT_EQ(set.find_first_enabled_archive_entry("DATA\\K.XML"), (ArchiveEntryPosition{0, 0}));
    ASSERT_TRUE(set.rebuild_archive_overlay(0, false).has_value());
    EXPECT_EQ(set.find_first_enabled_archive_entry("data/k.xml"), (ArchiveEntryPosition{2, 0}));
    // The file-name index is not consulted.
    EXPECT_FALSE(set.find_first_enabled_archive_entry("only.xml").has_value());
}

TEST(ArchiveSet, ResolvesBareFileNamesToTheirFullKey) {
    ArchiveFolder folder;
    folder.add_files("a.fpk", {"Data/X.xml", "Data/Y.xml"});
    const ArchiveSet set = folder.mount();
    const auto resolved = set.resolve_archive_entry("X.XML");
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->key.text(), "data/x.xml");
    EXPECT_EQ(resolved->entry_path, "Data/X.xml");
    EXPECT_EQ(resolved->entry_index, 0u);
    EXPECT_FALSE(set.resolve_archive_entry("data/z.xml").has_value());
}

TEST(ArchiveSet, SnapshotsListWinnersByArchiveAndEntryIndex) {
    ArchiveFolder folder;
    folder.add_files("a.fpk", {"z.xml", "a.xml", "m.xml"});
    folder.add_files("b.fpk", {"y.xml", "a.xml"});
    const ArchiveSet set = folder.mount();
    const auto snapshot = set.snapshot_archive_winners();
    std::vector<std::string> order;
    for (const auto& winner : snapshot.winners) {
        order.push_back(std::to_string(winner.archive_index) + ":" + std::to_string(winner.entry_index) + ":" +
                        winner.key.text());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"0:0:z.xml", "0:2:m.xml", "1:0:y.xml", "1:1:a.xml"}));
    EXPECT_EQ(snapshot.revision, 0u);
}

TEST(ArchiveSet, ListsDirectoriesOneLevelDeep) {
    ArchiveFolder folder;
    folder.add_files("a.fpk", {"a.txt", "B/c.txt", "b/d/e.txt", "bc.txt"});
    const ArchiveSet set = folder.mount();

    struct Case {
        std::string_view path;
        std::vector<std::string> children;
    };
    const Case listed[] = {
        {"", {"a.txt", "b", "bc.txt"}},
        {"B", {"b/c.txt", "b/d"}},
        {"b/", {"b/c.txt", "b/d"}},
        {"b/d", {"b/d/e.txt"}},
    };
    for (const Case& c : listed) {
        const auto children = set.list_archive_directory(c.path);
        ASSERT_TRUE(children.has_value()) << c.path;
        EXPECT_EQ(texts(*children), c.children) << c.path;
    }
    for (std::string_view path : {"a.txt", "/", "missing", "b/c.txt"}) {
        EXPECT_FALSE(set.is_archive_directory(path)) << path;
        const auto children = set.list_archive_directory(path);
        ASSERT_FALSE(children.has_value()) << path;
        EXPECT_EQ(children.error().kind, IoErrorKind::NotFound);
        EXPECT_EQ(children.error().message, normalize_archive_entry_path(path).text());
    }
}

TEST(ArchiveSet, QueriesRunWhileArchivesAreSwitched) {
    ArchiveFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("data/file" + std::to_string(i) + ".xml");
    folder.add_files("low.fpk", names);
    folder.add_files("high.fpk", names);
    ArchiveSet set = folder.mount();

    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                // Both lookups see one overlay state: one archive supplies every key.
                const auto archives = set.read_overlay([](const ArchiveOverlayState& overlay) {
                    return std::pair(
                        overlay.find_archive_winner(normalize_archive_entry_path("data/file0.xml"))->archive_index,
                        overlay.find_archive_winner(normalize_archive_entry_path("data/file199.xml"))->archive_index);
                });
                if (archives.first != archives.second)
                    ++inconsistent;
                const auto bytes = read_archive_entry(set, "data/file7.xml");
                if (!bytes)
                    ++inconsistent;
            }
        });
    }
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(set.rebuild_archive_overlay(1, i % 2 != 0).has_value());
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_EQ(set.archive_overlay_revision(), 50u);
}

// Runs a shell command in the folder; the archive tools are part of the project's bootstrap.
void run_in(const std::filesystem::path& folder, const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

TEST(ArchiveSet, MountsZip64ArchivesAndReadsTheirEntries) {
    ArchiveFolder folder;
    const ZipEntrySpec stored{.name = "Data/A.xml", .data = "alpha", .zip64_extra = true};
    const ZipEntrySpec deflated{.name = "data/b.xml",
                                .data = std::string(3000, 'b'),
                                .compression = Compression::Deflated,
                                .zip64_extra = true};
    struct Case {
        const char* what;
        ZipBuilder zip;
    };
    const Case cases[] = {
        {"a ZIP64 end record and locator", ZipBuilder().add_stored("Data/A.xml", "alpha").end_record({.zip64 = true})},
        {"ZIP64 extra fields", ZipBuilder().add(stored).add(deflated)},
        {"both", ZipBuilder().add(stored).add(deflated).end_record({.zip64 = true})},
    };
    for (const Case& c : cases) {
        ArchiveFolder one;
        one.add("a.fpk", c.zip);
        const ArchiveSet set = one.mount();
        EXPECT_EQ(fpk_test::as_text(read_archive_entry(set, "data/a.xml").value()), "alpha") << c.what;
    }

    // The archiver writes a ZIP64 end record whenever it reads from standard input.
    run_in(folder.dir().path(), "printf x | zip -q -0 stdin.fpk -");
    const std::vector<std::filesystem::path> paths = {folder.dir().path() / "stdin.fpk"};
    const auto set = mount_archives(paths);
    ASSERT_TRUE(set.has_value()) << set.error().message;
    EXPECT_EQ(fpk_test::as_text(read_archive_entry(*set, "-").value()), "x");
}

TEST(ArchiveSet, MountsTheUtf8NamesTheArchiverStoresWithoutTheFlag) {
    ArchiveFolder folder;
    folder.dir().write(
        "Donn\xC3\xA9"
        "es/\xC3\x89lan.xml",
        "<elan/>");
    run_in(folder.dir().path(),
           "zip -q -r names.fpk 'Donn\xC3\xA9"
           "es'");
    const std::vector<std::filesystem::path> paths = {folder.dir().path() / "names.fpk"};
    const auto set = mount_archives(paths);
    ASSERT_TRUE(set.has_value()) << set.error().message;
    EXPECT_EQ(keys_of(*set, 0), (std::vector<std::string>{"donn\xC3\xA9"
                                                          "es/\xC3\x89lan.xml"}));
    EXPECT_EQ(fpk_test::as_text(read_archive_entry(*set,
                                                   "Donn\xC3\xA9"
                                                   "es\\\xC3\x89LAN.XML")
                                    .value()),
              "<elan/>");
}

TEST(ArchiveSet, DeepNamesMountInTimeAndMemoryLinearInTheirLength) {
    // Eight names of 32,767 folders each (64 KiB apiece), sharing their folders but for the last; stored once per
    // level, their folder keys alone would take gigabytes.
    std::string folders;
    for (int level = 0; level < 32'767; ++level)
        folders += "a/";
    folders.resize(folders.size() - 2);
    ZipBuilder zip;
    for (char last : std::string("bcdefghi"))
        zip.add_stored(folders.substr(0, folders.size() - 1) + last + "/f", std::string(1, last));
    ArchiveFolder folder;
    folder.add("deep.fpk", zip);
    const ArchiveSet set = folder.mount();

    const std::string deepest = folders.substr(0, folders.size() - 1) + "e";
    EXPECT_EQ(fpk_test::as_text(read_archive_entry(set, deepest + "/f").value()), "e");
    EXPECT_TRUE(set.is_archive_directory(deepest));
    EXPECT_TRUE(set.is_archive_directory(folders.substr(0, 2001)));
    EXPECT_FALSE(set.is_archive_directory(folders));
    const auto listed = set.list_archive_directory(deepest);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(texts(*listed), (std::vector<std::string>{deepest + "/f"}));
    EXPECT_EQ(set.list_archive_directory(folders.substr(0, folders.size() - 2)).value().size(), 8u);
    EXPECT_FALSE(set.resolve_archive_entry("f").has_value());  // eight files named f: ambiguous
}

}  // namespace
