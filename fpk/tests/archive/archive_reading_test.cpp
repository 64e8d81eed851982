// Reading the winning entry of a path: stored and deflated data, the CRC-32 check, the failures, and damaged or
// crafted entries that must fail without taking memory from their declared sizes.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fpk/archive/archive_reading.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/tests/archive/archive_test_support.hpp"

// Under the address sanitizer any single allocation above 256 MiB stops the test program instead of succeeding
// lazily, so a read that reserves memory from a crafted declared size shows up as a failure.
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=256";
}

namespace {

using namespace kelvane_fpk::archive;
using fpk_test::ArchiveFolder;
using fpk_test::as_text;
using fpk_test::Compression;
using fpk_test::ZipBuilder;
using fpk_test::ZipEntrySpec;
using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
using kelvane_testing::archives::raw_deflate;

std::string read_text(const ArchiveSet& set, std::string_view path) {
    const auto bytes = read_archive_entry(set, path);
    if (!bytes)
        throw std::runtime_error("read failed: " + bytes.error().message);
    return as_text(*bytes);
}

TEST(ArchiveReading, ReadsStoredDeflatedAndDescribedEntriesByAnyFormOfTheirPath) {
    const std::string text = "<ui>" + std::string(5000, 'x') + "</ui>";
    ArchiveFolder folder;
    folder.add("a.fpk", ZipBuilder()
                            .add_stored("Data/UI/Main.xml", text)
                            .add_deflated("data/ui/packed.xml", text)
                            .add({.name = "data/ui/described.xml",
                                  .data = text,
                                  .compression = Compression::Deflated,
                                  .data_descriptor = true})
                            .add({.name = "data/ui/extra.xml", .data = text, .local_extra = "0123456789"})
                            .add_stored("data/empty.xml", ""));
    const ArchiveSet set = folder.mount();
    for (std::string_view path : {"Data\\UI\\Main.XML", "data/ui/main.xml", "main.xml", "data/ui/packed.xml",
                                  "data/ui/described.xml", "data/ui/extra.xml"}) {
        EXPECT_EQ(read_text(set, path), text) << path;
    }
    EXPECT_EQ(read_text(set, "data/empty.xml"), "");
}

TEST(ArchiveReading, PathsWithoutAWinnerAreNotFound) {
    ArchiveFolder folder;
    folder.add_files("a.fpk", {"data/ui/a.xml"});
    const ArchiveSet set = folder.mount();
    for (std::string_view path : {"Data/UI/Missing.xml", "data/ui", "DATA", ""}) {
        const auto bytes = read_archive_entry(set, path);
        ASSERT_FALSE(bytes.has_value()) << path;
        EXPECT_EQ(bytes.error().kind, IoErrorKind::NotFound);
        EXPECT_EQ(bytes.error().message, normalize_archive_entry_path(path).text());
    }
}

TEST(ArchiveReading, SwitchingOffTheSupplierReadsTheNextArchive) {
    ArchiveFolder folder;
    folder.add_files("low.fpk", {"a.xml"});
    folder.add_files("high.fpk", {"a.xml", "b.xml"});
    ArchiveSet set = folder.mount();
    EXPECT_EQ(read_text(set, "a.xml"), "a.xml@high.fpk");
    ASSERT_TRUE(set.rebuild_archive_overlay(1, false).has_value());
    EXPECT_EQ(read_text(set, "a.xml"), "a.xml@low.fpk");
    EXPECT_EQ(read_archive_entry(set, "b.xml").error().kind, IoErrorKind::NotFound);
}

// The CRC-32 is the only check of an entry's data: the bytes read are never compared with the declared sizes, which
// only size the first reservation.
TEST(ArchiveReading, EntrySizesAndDamageAsTheCrcDecides) {
    const std::string zeros(8 << 20, '\0');
    const std::string deflated_text = raw_deflate("some text that deflates");
    struct Case {
        const char* what;
        ZipEntrySpec entry;
        // The bytes read, or the error's kind and message.
        std::optional<std::string> data;
        IoErrorKind kind = IoErrorKind::Other;
        std::string_view message = {};
    };
    const Case cases[] = {
        {"a wrong CRC-32",
         {.name = "e", .data = "payload", .crc_override = 1234},
         {},
         IoErrorKind::InvalidData,
         "Invalid checksum"},
        {"a wrong CRC-32 on deflated data",
         {.name = "e", .data = "payload", .compression = Compression::Deflated, .crc_override = 0},
         {},
         IoErrorKind::InvalidData,
         "Invalid checksum"},
        {"undecodable deflate data",
         {.name = "e", .data = "xxxx", .compression = Compression::Deflated, .raw_data_override = "\xFF\xFF\xFF\xFF"},
         {},
         IoErrorKind::InvalidInput,
         "corrupt deflate stream"},
        {"a deflate stream cut short: what it holds fails the CRC",
         {.name = "e",
          .data = "some text that deflates",
          .compression = Compression::Deflated,
          .raw_data_override = deflated_text.substr(0, deflated_text.size() / 2)},
         {},
         IoErrorKind::InvalidData,
         "Invalid checksum"},
        {"deflate data longer than declared",
         {.name = "e", .data = zeros, .compression = Compression::Deflated, .uncompressed_size_override = 1000},
         zeros},
        {"deflate data shorter than declared, with no reservation of the declared size",
         {.name = "e", .data = "abc", .compression = Compression::Deflated, .uncompressed_size_override = 500'000'000},
         "abc"},
        {"a declared size above 1 GiB",
         {.name = "e", .data = "abc", .compression = Compression::Deflated, .uncompressed_size_override = 0xFFFFFFF0},
         "abc"},
        {"stored sizes that disagree: the compressed size is what is read",
         {.name = "e", .data = "abc", .uncompressed_size_override = 400'000'000},
         "abc"},
        {"stored data running past the end of the file: what it holds fails the CRC",
         {.name = "e",
          .data = "abc",
          .compressed_size_override = 900'000'000,
          .uncompressed_size_override = 900'000'000},
         {},
         IoErrorKind::InvalidData,
         "Invalid checksum"},
    };
    for (const Case& c : cases) {
        ArchiveFolder folder;
        folder.add("a.fpk", ZipBuilder().add(c.entry).add_stored("fine.xml", "fine"));
        const ArchiveSet set = folder.mount();
        const auto bytes = read_archive_entry(set, "e");
        if (c.data) {
            ASSERT_TRUE(bytes.has_value()) << c.what << ": " << bytes.error().message;
            EXPECT_TRUE(as_text(*bytes) == *c.data) << c.what;
        } else {
            ASSERT_FALSE(bytes.has_value()) << c.what;
            EXPECT_EQ(bytes.error().kind, c.kind) << c.what;
            EXPECT_EQ(bytes.error().message, c.message) << c.what;
        }
        // A failed read leaves the archive usable.
        EXPECT_EQ(read_text(set, "fine.xml"), "fine") << c.what;
    }
}

TEST(ArchiveReading, AnArchiveThatShrinksAfterMountingFailsItsReads) {
    // Bytes that do not compress, so the deflated copy is as long as the stored one.
    std::string noise(4000, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    for (const Compression compression : {Compression::Stored, Compression::Deflated}) {
        ArchiveFolder folder;
        const auto path =
            folder.add("a.fpk", ZipBuilder().add({.name = "late.xml", .data = noise, .compression = compression}));
        const ArchiveSet set = folder.mount();
        std::filesystem::resize_file(path, 60);
        const auto bytes = read_archive_entry(set, "late.xml");
        ASSERT_FALSE(bytes.has_value());
        EXPECT_EQ(bytes.error().kind, IoErrorKind::InvalidData);
        EXPECT_EQ(bytes.error().message, "Invalid checksum");
    }
}

TEST(ArchiveReading, ConcurrentReadsOfOneArchiveAllSucceed) {
    ArchiveFolder folder;
    ZipBuilder zip;
    for (int i = 0; i < 8; ++i)
        zip.add_deflated("f" + std::to_string(i), std::string(20000 + i, char('a' + i)));
    folder.add("a.fpk", zip);
    const ArchiveSet set = folder.mount();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 25; ++round) {
                const int i = (t + round) % 8;
                const auto bytes = read_archive_entry(set, "f" + std::to_string(i));
                if (!bytes || as_text(*bytes) != std::string(20000 + i, char('a' + i)))
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(ArchiveReading, RandomlyDamagedArchivesFailWithErrorValues) {
    const std::string valid = ZipBuilder()
                                  .add_deflated("data/a.xml", std::string(3000, 'a') + "tail")
                                  .add_stored("data/b.xml", "bbbb")
                                  .add({.name = "c.xml", .data = "cc", .data_descriptor = true})
                                  .build();
    std::uint32_t state = 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    kelvane_testing::files::TempDir dir;
    for (int round = 0; round < 300; ++round) {
        std::string damaged = valid;
        if (round % 3 == 0) {
            damaged.resize(next() % damaged.size());
        } else {
            for (int flips = 1 + round % 4; flips > 0; --flips)
                damaged[next() % damaged.size()] = char(next());
        }
        const std::vector<std::filesystem::path> paths = {dir.write("damaged.fpk", damaged)};
        const auto set = mount_archives(paths);
        if (!set) {
            EXPECT_FALSE(set.error().message.empty());
            continue;
        }
        for (const auto& row : set->snapshot_archive_winners().winners) {
            const auto bytes = read_archive_entry(*set, row.key.text());
            if (!bytes) {
                EXPECT_FALSE(bytes.error().message.empty());
            }
        }
    }
}

TEST(PoisonableMutex, AHolderLeavingThroughAnExceptionPoisonsTheLockForGood) {
    PoisonableMutex lock;
    auto fine = [] { return tl::expected<int, IoError>(7); };
    EXPECT_EQ(lock.run(fine).value(), 7);
    auto failing = []() -> tl::expected<int, IoError> {
        return tl::unexpected(IoError{IoErrorKind::InvalidData, "Invalid checksum", {}});
    };
    EXPECT_FALSE(lock.run(failing).has_value());
    EXPECT_EQ(lock.run(fine).value(), 7);  // an error value is a normal end

    EXPECT_THROW(lock.run([]() -> tl::expected<int, IoError> { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto result = lock.run(fine);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, IoErrorKind::Other);
        EXPECT_EQ(result.error().message, "FPK archive lock poisoned");
    }
}

}  // namespace
