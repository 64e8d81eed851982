#include "fpk/archive/zip_reader.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_fpk::archive {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kZip64Marker32 = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Marker16 = 0xFFFF;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfCentralDirectorySize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;
// Deflate cannot expand its input by more than about 1032 to 1.
constexpr std::uint64_t kMaxDeflateExpansion = 1032;
// The first reservation never exceeds this; larger entries grow as their data arrives.
constexpr std::uint64_t kMaxFirstReservation = std::uint64_t{64} << 20;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kHeaderWindow = 4 * 1024;

// Code page 437, bytes 0x80 to 0xFF: the ZIP format's name encoding when the UTF-8 flag is not set.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::string decode_cp437(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            text::append_utf8(out, kCp437High[byte - 0x80]);
        }
    }
    return out;
}

// A stored name without the UTF-8 flag is read as UTF-8 when it is valid UTF-8: writers on systems whose names are
// UTF-8 store them so without setting the flag. Anything else is code page 437, the format's own encoding.
std::string decode_entry_name(std::string_view raw, bool utf8_flag) {
    if (utf8_flag)
        return text::to_utf8_lossy(raw);
    if (!text::find_utf8_error(raw))
        return std::string(raw);
    return decode_cp437(raw);
}

// Little-endian fields read in order from a byte span. A read past the end yields zeros and marks the reader
// failed, so a record reader checks `ok()` once after all its fields.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position), ok_(position <= bytes.size()) {}

    std::uint16_t u16() {
        if (!take(2))
            return 0;
        const auto value = static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes_[position_]) |
                                                      (std::to_integer<unsigned>(bytes_[position_ + 1]) << 8));
        position_ += 2;
        return value;
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        const std::uint32_t high = u16();
        return low | (high << 16);
    }
    std::uint64_t u64() {
        const std::uint64_t low = u32();
        const std::uint64_t high = u32();
        return low | (high << 32);
    }
    std::string_view chars(std::size_t length) {
        if (!take(length))
            return {};
        const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length;
        return text;
    }
    void skip(std::size_t length) {
        if (take(length))
            position_ += length;
    }
    bool ok() const { return ok_; }
    bool at_end() const { return !ok_ || position_ == bytes_.size(); }

private:
    bool take(std::size_t length) {
        if (ok_ && bytes_.size() - position_ >= length)
            return true;
        ok_ = false;
        return false;
    }

    std::span<const std::byte> bytes_;
    std::size_t position_;
    bool ok_;
};

io::IoError entry_too_large() {
    return {io::IoErrorKind::InvalidData, "archive entry is larger than 1 GiB", {}};
}

io::IoError corrupt_deflate_stream() {
    return {io::IoErrorKind::InvalidInput, "corrupt deflate stream", {}};
}

// Reads exactly `out.size()` bytes at `offset`; a short read is an i/o error of the reader.
tl::expected<void, io::IoError> read_exact_for_reader(const ArchiveFile& file, std::uint64_t offset,
                                                      std::span<std::byte> out) {
    const auto got = file.read_at(offset, out);
    if (!got)
        return tl::unexpected(zip_io_error(got.error()));
    if (*got != out.size())
        return tl::unexpected(zip_io_error(io::unexpected_end_of_file()));
    return {};
}

// Takes the sizes and the header offset that a central-directory entry defers to its ZIP64 extra field (those
// written as all ones), in the field's order. False when the field is too short for them; an entry without the
// field keeps the values as written.
bool apply_zip64_extra(std::string_view extra, std::uint64_t& uncompressed_size, std::uint64_t& compressed_size,
                       std::uint64_t& header_offset, std::uint16_t start_disk) {
    const bool wants_uncompressed = uncompressed_size == kZip64Marker32;
    const bool wants_compressed = compressed_size == kZip64Marker32;
    const bool wants_offset = header_offset == kZip64Marker32;
    if (!wants_uncompressed && !wants_compressed && !wants_offset)
        return true;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(extra.data()), extra.size());
    std::size_t at = 0;
    while (bytes.size() - at >= 4) {
        ByteReader header(bytes, at);
        const std::uint16_t id = header.u16();
        const std::size_t size = header.u16();
        if (size > bytes.size() - at - 4)
            break;
        if (id == kZip64ExtraId) {
            ByteReader field(bytes.first(at + 4 + size), at + 4);
            if (wants_uncompressed)
                uncompressed_size = field.u64();
            if (wants_compressed)
                compressed_size = field.u64();
            if (wants_offset)
                header_offset = field.u64();
            if (start_disk == kZip64Marker16)
                field.u32();
            return field.ok();
        }
        at += 4 + size;
    }
    return true;
}

class InflateStream {
public:
    InflateStream() {
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~InflateStream() { inflateEnd(&stream_); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    z_stream* get() { return &stream_; }

private:
    z_stream stream_{};
};

}  // namespace

io::IoError zip_io_error(std::error_code cause) {
    return {io::IoErrorKind::Other, "i/o error", cause};
}

io::IoError zip_invalid_archive(std::string_view detail) {
    return {io::IoErrorKind::Other, "invalid Zip archive: " + std::string(detail), {}};
}

io::IoError zip_unsupported_archive(std::string_view detail) {
    return {io::IoErrorKind::Other, "unsupported Zip archive: " + std::string(detail), {}};
}

tl::expected<ArchiveFile, std::error_code> ArchiveFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return tl::unexpected(std::error_code(errno, std::system_category()));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const std::error_code error(S_ISDIR(info.st_mode) ? EISDIR : errno, std::system_category());
        ::close(fd);
        return tl::unexpected(error);
    }
    return ArchiveFile(fd, static_cast<std::uint64_t>(info.st_size));
}

ArchiveFile::ArchiveFile(ArchiveFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

ArchiveFile& ArchiveFile::operator=(ArchiveFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

ArchiveFile::~ArchiveFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

tl::expected<std::size_t, std::error_code> ArchiveFile::read_at(std::uint64_t offset, std::span<std::byte> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            break;
        const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return tl::unexpected(std::error_code(errno, std::system_category()));
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

tl::expected<ZipArchive, io::IoError> ZipArchive::open(ArchiveFile file) {
    const std::uint64_t file_size = file.size();
    if (file_size < kEndOfCentralDirectorySize) {
        return tl::unexpected(zip_invalid_archive("no end of central directory record"));
    }

    // The record sits in the last 22 bytes plus at most a 64 KiB comment; take the last signature whose
    // comment fits in the file.
    const std::size_t tail_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(file_size, kEndOfCentralDirectorySize + kMaxCommentSize));
    const std::uint64_t tail_offset = file_size - tail_size;
    std::vector<std::byte> tail(tail_size);
    if (auto read = read_exact_for_reader(file, tail_offset, tail); !read)
        return tl::unexpected(read.error());

    std::optional<std::size_t> record;
    for (std::size_t at = tail_size - kEndOfCentralDirectorySize + 1; at-- > 0;) {
        ByteReader candidate(tail, at);
        if (candidate.u32() != kEndOfCentralDirectorySignature)
            continue;
        candidate.skip(16);
        if (at + kEndOfCentralDirectorySize + candidate.u16() <= tail_size) {
            record = at;
            break;
        }
    }
    if (!record)
        return tl::unexpected(zip_invalid_archive("no end of central directory record"));

    ByteReader eocd(tail, *record + 4);
    const std::uint64_t eocd_offset = tail_offset + *record;
    std::uint64_t disk = eocd.u16();
    std::uint64_t directory_disk = eocd.u16();
    std::uint64_t entries_on_disk = eocd.u16();
    std::uint64_t entry_count = eocd.u16();
    std::uint64_t directory_size = eocd.u32();
    std::uint64_t directory_offset = eocd.u32();
    // Where the central directory must end: the ZIP64 end record when there is one, else this record.
    std::uint64_t directory_limit = eocd_offset;

    // A ZIP64 locator right before the record points at the ZIP64 end record, whose fields replace these.
    if (eocd_offset >= kZip64LocatorSize) {
        std::array<std::byte, kZip64LocatorSize> locator_bytes{};
        if (auto read = read_exact_for_reader(file, eocd_offset - kZip64LocatorSize, locator_bytes); !read) {
            return tl::unexpected(read.error());
        }
        ByteReader locator(locator_bytes);
        if (locator.u32() == kZip64LocatorSignature) {
            const std::uint32_t record_disk = locator.u32();
            const std::uint64_t record_offset = locator.u64();
            const std::uint32_t disk_count = locator.u32();
            if (record_disk != 0 || disk_count > 1) {
                return tl::unexpected(zip_unsupported_archive("archives split over several disks are not supported"));
            }
            const std::uint64_t locator_offset = eocd_offset - kZip64LocatorSize;
            if (record_offset > locator_offset || locator_offset - record_offset < kZip64EndRecordSize) {
                return tl::unexpected(zip_invalid_archive("invalid ZIP64 end of central directory record"));
            }
            std::array<std::byte, kZip64EndRecordSize> end_bytes{};
            if (auto read = read_exact_for_reader(file, record_offset, end_bytes); !read)
                return tl::unexpected(read.error());
            ByteReader end(end_bytes);
            if (end.u32() != kZip64EndRecordSignature) {
                return tl::unexpected(zip_invalid_archive("invalid ZIP64 end of central directory record"));
            }
            end.skip(12);  // record size, versions made by and needed
            disk = end.u32();
            directory_disk = end.u32();
            entries_on_disk = end.u64();
            entry_count = end.u64();
            directory_size = end.u64();
            directory_offset = end.u64();
            directory_limit = record_offset;
        }
    }
    if (disk != 0 || directory_disk != 0 || entries_on_disk != entry_count) {
        return tl::unexpected(zip_unsupported_archive("archives split over several disks are not supported"));
    }
    if (directory_offset > directory_limit || directory_size > directory_limit - directory_offset) {
        return tl::unexpected(zip_invalid_archive("central directory lies outside the archive"));
    }
    // The archive library's tables number their rows with 32 bits.
    if (entry_count > 0xFFFFFFFE)
        return tl::unexpected(zip_unsupported_archive("archives of more than 4,294,967,294 entries are not supported"));
    if (entry_count > directory_size / kCentralHeaderSize) {
        return tl::unexpected(zip_invalid_archive("central directory is too small for its entry count"));
    }

    std::vector<std::byte> directory(static_cast<std::size_t>(directory_size));
    if (auto read = read_exact_for_reader(file, directory_offset, directory); !read) {
        return tl::unexpected(read.error());
    }
    ByteReader cd(directory);
    std::vector<CentralEntry> entries;
    entries.reserve(static_cast<std::size_t>(entry_count));
    for (std::uint64_t i = 0; i < entry_count; ++i) {
        CentralEntry entry;
        const std::uint32_t signature = cd.u32();
        cd.skip(4);  // versions made by and needed
        entry.flags = cd.u16();
        entry.method = cd.u16();
        cd.skip(4);  // time and date
        entry.crc32 = cd.u32();
        entry.compressed_size = cd.u32();
        entry.uncompressed_size = cd.u32();
        const std::size_t name_length = cd.u16();
        const std::size_t extra_length = cd.u16();
        const std::size_t comment_length = cd.u16();
        const std::uint16_t start_disk = cd.u16();
        cd.skip(6);  // internal and external attributes
        entry.header_offset = cd.u32();
        const std::string_view raw_name = cd.chars(name_length);
        const std::string_view extra = cd.chars(extra_length);
        cd.skip(comment_length);
        if (!cd.ok() || signature != kCentralHeaderSignature) {
            return tl::unexpected(zip_invalid_archive("invalid central directory file header"));
        }
        if (!apply_zip64_extra(extra, entry.uncompressed_size, entry.compressed_size, entry.header_offset,
                               start_disk)) {
            return tl::unexpected(zip_invalid_archive("invalid ZIP64 extra field"));
        }
        entry.name = decode_entry_name(raw_name, (entry.flags & kFlagUtf8Name) != 0);
        entries.push_back(std::move(entry));
    }
    return ZipArchive(std::move(file), std::move(entries));
}

tl::expected<ZipEntry, io::IoError> ZipArchive::open_entry(std::uint64_t index) {
    if (index >= entries_.size()) {
        return tl::unexpected(io::IoError{io::IoErrorKind::Other, "specified file not found in archive", {}});
    }
    CentralEntry& entry = entries_[static_cast<std::size_t>(index)];
    if ((entry.flags & kFlagEncrypted) != 0) {
        return tl::unexpected(zip_unsupported_archive("Password required to decrypt file"));
    }
    if (entry.data_offset == kUnknownOffset) {
        const auto header = local_header_at(entry.header_offset);
        if (!header)
            return tl::unexpected(header.error());
        ByteReader fields(*header);
        const std::uint32_t signature = fields.u32();
        fields.skip(22);  // versions, flags, method, time, date, CRC-32 and sizes: the central directory's count
        const std::uint16_t name_length = fields.u16();
        const std::uint16_t extra_length = fields.u16();
        if (signature != kLocalHeaderSignature)
            return tl::unexpected(zip_invalid_archive("Invalid local file header"));
        entry.data_offset = entry.header_offset + kLocalHeaderSize + name_length + extra_length;
    }
    if (entry.method != kStored && entry.method != kDeflated) {
        return tl::unexpected(zip_unsupported_archive("Compression method not supported"));
    }
    return ZipEntry{entry.name,       entry.method, entry.crc32, entry.compressed_size, entry.uncompressed_size,
                    entry.data_offset};
}

tl::expected<std::span<const std::byte>, io::IoError> ZipArchive::local_header_at(std::uint64_t offset) {
    const bool inside =
        offset >= header_window_offset_ && offset - header_window_offset_ + kLocalHeaderSize <= header_window_.size();
    if (!inside) {
        header_window_.resize(kHeaderWindow);
        const auto got = file_.read_at(offset, header_window_);
        if (!got) {
            header_window_.clear();
            return tl::unexpected(zip_io_error(got.error()));
        }
        header_window_.resize(*got);
        header_window_offset_ = offset;
        if (*got < kLocalHeaderSize)
            return tl::unexpected(zip_io_error(io::unexpected_end_of_file()));
    }
    return std::span<const std::byte>(header_window_)
        .subspan(static_cast<std::size_t>(offset - header_window_offset_), kLocalHeaderSize);
}

tl::expected<std::vector<std::byte>, io::IoError> ZipArchive::read_data(const ZipEntry& entry) const {
    if (entry.method == kStored)
        return read_stored(entry);
    if (entry.method == kDeflated)
        return read_deflated(entry);
    return tl::unexpected(zip_unsupported_archive("Compression method not supported"));
}

std::uint64_t ZipArchive::available_data(const ZipEntry& entry) const {
    const std::uint64_t file_size = file_.size();
    return entry.data_offset >= file_size ? 0 : std::min(entry.compressed_size, file_size - entry.data_offset);
}

tl::expected<std::vector<std::byte>, io::IoError> ZipArchive::read_stored(const ZipEntry& entry) const {
    // Stored data is its own uncompressed form: what the file holds of it, up to the compressed size.
    const std::uint64_t available = available_data(entry);
    if (available > kMaxArchiveEntrySize)
        return tl::unexpected(entry_too_large());
    std::vector<std::byte> out(static_cast<std::size_t>(available));
    const auto got = file_.read_at(entry.data_offset, out);
    if (!got)
        return tl::unexpected(io::system_io_error(got.error()));
    out.resize(*got);
    return out;
}

tl::expected<std::vector<std::byte>, io::IoError> ZipArchive::read_deflated(const ZipEntry& entry) const {
    const std::uint64_t available = available_data(entry);
    // The declared size sizes the first reservation, no larger than the compressed bytes at hand can expand to.
    const std::uint64_t first =
        std::min({entry.uncompressed_size, available * kMaxDeflateExpansion, kMaxFirstReservation});
    std::vector<std::byte> out(static_cast<std::size_t>(std::max<std::uint64_t>(first, 1)));
    std::vector<std::byte> input(static_cast<std::size_t>(std::min<std::uint64_t>(available, kReadChunk)));

    InflateStream inflate_stream;
    z_stream* z = inflate_stream.get();
    std::uint64_t remaining = available;
    std::uint64_t offset = entry.data_offset;
    std::size_t produced = 0;
    while (true) {
        if (z->avail_in == 0 && remaining > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), remaining));
            const auto got = file_.read_at(offset, std::span<std::byte>(input.data(), want));
            if (!got)
                return tl::unexpected(io::system_io_error(got.error()));
            if (*got == 0)
                remaining = 0;  // the file changed under us; what was inflated so far is the data
            z->next_in = reinterpret_cast<Bytef*>(input.data());
            z->avail_in = static_cast<uInt>(*got);
            remaining -= std::min<std::uint64_t>(remaining, *got);
            offset += *got;
        }
        // At the ceiling the output is not grown further: one byte of scratch room shows whether the stream goes on.
        std::byte past_ceiling{};
        const bool at_ceiling = produced == kMaxArchiveEntrySize;
        if (produced == out.size() && !at_ceiling) {
            // Grown to an exact capacity: a vector's own growth could reserve twice the ceiling.
            const auto grown = static_cast<std::size_t>(
                std::min<std::uint64_t>(kMaxArchiveEntrySize, std::max(out.size() * 2, kReadChunk)));
            out.reserve(grown);
            out.resize(grown);
        }
        const std::size_t room = at_ceiling ? 1 : std::min<std::size_t>(out.size() - produced, UINT_MAX);
        z->next_out = reinterpret_cast<Bytef*>(at_ceiling ? &past_ceiling : out.data() + produced);
        z->avail_out = static_cast<uInt>(room);
        const int result = inflate(z, Z_NO_FLUSH);
        if (at_ceiling && z->avail_out == 0)
            return tl::unexpected(entry_too_large());
        produced += room - z->avail_out;
        if (result == Z_STREAM_END)
            break;
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
            return tl::unexpected(corrupt_deflate_stream());
        }
        // The compressed bytes ran out before the stream's end: the entry holds what was inflated, and its
        // CRC-32 decides whether that is the data.
        if (z->avail_in == 0 && remaining == 0 && (result == Z_BUF_ERROR || z->avail_out != 0))
            break;
    }
    out.resize(produced);
    return out;
}

}  // namespace kelvane_fpk::archive
