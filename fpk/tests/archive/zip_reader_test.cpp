// The ZIP container reader below the archive set: entries by index and the text of their stored names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fpk/archive/zip_reader.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

using namespace kelvane_fpk::archive;
using kelvane_testing::archives::ZipBuilder;

ZipArchive open_zip(const kelvane_testing::files::TempDir& dir, const ZipBuilder& zip) {
    auto file = ArchiveFile::open(zip.write(dir, "a.zip"));
    if (!file)
        throw std::runtime_error("open failed");
    auto archive = ZipArchive::open(std::move(*file));
    if (!archive)
        throw std::runtime_error(archive.error().message);
    return std::move(*archive);
}

TEST(ZipReader, OpensEntriesByIndexAndRefusesIndexesBeyondTheDirectory) {
    kelvane_testing::files::TempDir dir;
    ZipArchive zip = open_zip(dir, ZipBuilder().add_stored("a.xml", "hello").add_deflated("b/c.xml", "world"));
    ASSERT_EQ(zip.entry_count(), 2u);
    const auto entry = zip.open_entry(1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "b/c.xml");
    EXPECT_EQ(entry->method, ZipArchive::kDeflated);
    EXPECT_EQ(entry->uncompressed_size, 5u);
    EXPECT_EQ(entry->data_offset, 30u + 5u + 5u + 30u + 7u);

    const auto beyond = zip.open_entry(2);
    ASSERT_FALSE(beyond.has_value());
    EXPECT_EQ(beyond.error().message, "specified file not found in archive");
}

TEST(ZipReader, RefusesCentralDirectoriesWhoseRecordsRunPastTheirEnd) {
    kelvane_testing::files::TempDir dir;
    const std::string valid = ZipBuilder().add_stored("name.xml", "x").build();
    // Shrink the declared directory size so the one record no longer fits in it.
    std::string damaged = valid;
    const std::size_t size_field = damaged.size() - 22 + 12;
    damaged[size_field] = static_cast<char>(static_cast<unsigned char>(damaged[size_field]) - 4);
    auto file = ArchiveFile::open(dir.write("bad.zip", damaged));
    ASSERT_TRUE(file.has_value());
    const auto archive = ZipArchive::open(std::move(*file));
    ASSERT_FALSE(archive.has_value());
    EXPECT_EQ(archive.error().message, "invalid Zip archive: invalid central directory file header");
}

}  // namespace
