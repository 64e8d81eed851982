// Synthetic ZIP archives for tests: stored and deflated entries, data descriptors, ZIP64 records and extra fields,
// any stored name (case-folded duplicates, hostile names), and deliberate damage (bad CRC, wrong sizes and offsets, bad
// local headers, encrypted flags, unknown methods, damaged end records, truncation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane_testing::files {
class TempDir;
}

namespace kelvane_testing::archives {

enum class Compression { Stored, Deflated };

struct ZipEntrySpec {
    // The stored name, byte for byte.
    std::string name{};
    // The uncompressed content.
    std::string data{};
    Compression compression = Compression::Stored;
    // Flag bit 3: the local header carries zero CRC and sizes, and a data descriptor follows the data.
    bool data_descriptor = false;
    // Flag bit 0; the data itself is written unencrypted.
    bool encrypted = false;
    // Flag bit 11: the name is UTF-8.
    bool utf8_name = false;
    // A method number written in both headers instead of the real one.
    std::optional<std::uint16_t> method_override{};
    // Central-directory values written instead of the real ones.
    std::optional<std::uint32_t> crc_override{};
    std::optional<std::uint32_t> compressed_size_override{};
    std::optional<std::uint32_t> uncompressed_size_override{};
    std::optional<std::uint32_t> local_header_offset_override{};
    // Bytes written as the entry's data instead of its (compressed) content; sizes and CRC still describe `data`.
    std::optional<std::string> raw_data_override{};
    bool bad_local_signature = false;
    // An extra field in the local header only, so the data starts later than the central directory suggests.
    std::string local_extra{};
    // The central directory defers both sizes and the header offset to a ZIP64 extra field (all ones written).
    bool zip64_extra = false;
};

// Values written into the end-of-central-directory record instead of the real ones.
struct EndRecordOverrides {
    std::optional<std::uint16_t> entry_count{};
    std::optional<std::uint32_t> directory_size{};
    std::optional<std::uint32_t> directory_offset{};
    std::optional<std::uint16_t> disk_number{};
    // Writes a ZIP64 end-of-central-directory record and its locator before the record, whose own counts, size
    // and offset are then written as all ones.
    bool zip64 = false;
    // The locator's total number of disks.
    std::uint32_t zip64_disk_count = 1;
    std::string comment{};
};

class ZipBuilder {
public:
    ZipBuilder& add(ZipEntrySpec entry);
    ZipBuilder& add_stored(std::string name, std::string data);
    ZipBuilder& add_deflated(std::string name, std::string data);
    // An entry whose name ends with '/'.
    ZipBuilder& add_directory(std::string name);
    ZipBuilder& end_record(EndRecordOverrides overrides);
    // Keeps only the first `bytes` bytes of the built archive, as a copy cut short would.
    ZipBuilder& truncate_to(std::size_t bytes);

    // The archive's bytes: local headers and data in order, the central directory, the end record.
    std::string build() const;
    // Writes the archive to `relative` inside the folder and returns the full path.
    std::filesystem::path write(const files::TempDir& dir, std::string_view relative) const;

private:
    std::vector<ZipEntrySpec> entries_;
    EndRecordOverrides end_;
    std::optional<std::size_t> truncated_size_;
};

// Raw deflate (no zlib header) of the bytes, at the best compression.
std::string raw_deflate(std::string_view data);
std::uint32_t crc32_of(std::string_view data);

}  // namespace kelvane_testing::archives
