// The ZIP container under each classic archive: the archive file opened for positional reads, its central
// directory, the local header of each entry, and stored or raw-deflate entry data with bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <tl/expected.hpp>

#include "fpk/io/io_error.hpp"

namespace kelvane_fpk::archive {

// An open archive file. Reads are positional, so the file has no position of its own; reads from several
// threads are safe.
class ArchiveFile {
public:
    static tl::expected<ArchiveFile, std::error_code> open(const std::filesystem::path& path);

    ArchiveFile(ArchiveFile&& other) noexcept;
    ArchiveFile& operator=(ArchiveFile&& other) noexcept;
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    ~ArchiveFile();

    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Fills `out` from `offset`; returns how many bytes were read, fewer than asked only at the end of the file.
    tl::expected<std::size_t, std::error_code> read_at(std::uint64_t offset, std::span<std::byte> out) const;

private:
    ArchiveFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The largest entry the archive library reads whole. A damaged or crafted archive can declare any size, and a
// deflate stream can expand about a thousandfold, so reading stops with an error once the data passes this size.
inline constexpr std::uint64_t kMaxArchiveEntrySize = std::uint64_t{1} << 30;

// What reading needs of one entry, as opened by `ZipArchive::open_entry`.
struct ZipEntry {
    // The stored name decoded to text: UTF-8 when the entry says so or the bytes are valid UTF-8 (as writers that
    // leave the flag unset store them), code page 437 otherwise.
    std::string_view name;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    // Where the entry's data starts, from its own local header.
    std::uint64_t data_offset = 0;
};

// A parsed ZIP archive. `open_entry` remembers data offsets, so the owner serialises access to one archive.
class ZipArchive {
public:
    static constexpr std::uint16_t kStored = 0;
    static constexpr std::uint16_t kDeflated = 8;

    // Parses the end-of-central-directory record (with its ZIP64 record and locator when present) and the central
    // directory, taking sizes and offsets from ZIP64 extra fields where the entry defers to them. Archives split
    // over several disks are refused. Errors carry the reader's text ("invalid Zip archive: ...", "unsupported Zip
    // archive: ...", "i/o error").
    static tl::expected<ZipArchive, io::IoError> open(ArchiveFile file);

    std::size_t entry_count() const { return entries_.size(); }
    // The decoded stored name of entry `index` (below `entry_count()`), also for entries that cannot be opened.
    std::string_view entry_name(std::size_t index) const { return entries_[index].name; }

    // Opens entry `index` for reading: refuses an index beyond the central directory, encrypted entries and
    // methods other than stored and deflate, and reads and checks the local header the first time.
    tl::expected<ZipEntry, io::IoError> open_entry(std::uint64_t index);

    // The entry's uncompressed bytes: at most its compressed size is taken from the file, stored data copied and
    // deflate data inflated until the stream or the data ends. The declared uncompressed size only sizes the first
    // reservation (no larger than the data at hand can expand to); the bytes read are not compared with it, the
    // caller's CRC-32 check decides. Output beyond 1 GiB stops the read with its own error. Safe to call
    // concurrently.
    tl::expected<std::vector<std::byte>, io::IoError> read_data(const ZipEntry& entry) const;

private:
    struct CentralEntry {
        std::string name;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t crc32 = 0;
        std::uint64_t compressed_size = 0;
        std::uint64_t uncompressed_size = 0;
        std::uint64_t header_offset = 0;
        std::uint64_t data_offset = kUnknownOffset;
    };
    static constexpr std::uint64_t kUnknownOffset = ~std::uint64_t{0};

    ZipArchive(ArchiveFile file, std::vector<CentralEntry> entries)
        : file_(std::move(file)), entries_(std::move(entries)) {}

    // The 30 fixed bytes of a local header, through a small window of the file: headers of neighbouring small
    // entries then share one read.
    tl::expected<std::span<const std::byte>, io::IoError> local_header_at(std::uint64_t offset);
    // How many of the entry's compressed bytes the file holds.
    std::uint64_t available_data(const ZipEntry& entry) const;
    tl::expected<std::vector<std::byte>, io::IoError> read_stored(const ZipEntry& entry) const;
    tl::expected<std::vector<std::byte>, io::IoError> read_deflated(const ZipEntry& entry) const;

    ArchiveFile file_;
    std::vector<CentralEntry> entries_;
    std::vector<std::byte> header_window_;
    std::uint64_t header_window_offset_ = 0;
};

// The texts of the reader's failures.
io::IoError zip_io_error(std::error_code cause);
io::IoError zip_invalid_archive(std::string_view detail);
io::IoError zip_unsupported_archive(std::string_view detail);

}  // namespace kelvane_fpk::archive
