#include "fpk/archive/archive_reading.hpp"

#include <optional>
#include <utility>

#include <zlib.h>

#include "fpk/archive/archive_set.hpp"

namespace kelvane_fpk::archive {

namespace {

std::uint32_t crc32_of(const std::vector<std::byte>& bytes) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

}  // namespace

io::IoError PoisonableMutex::poisoned_error() {
    return {io::IoErrorKind::Other, "FPK archive lock poisoned", {}};
}

tl::expected<std::vector<std::byte>, io::IoError> ArchiveReader::read_entry(std::uint64_t entry_index) {
    return lock_.run([&]() -> tl::expected<std::vector<std::byte>, io::IoError> {
        const auto entry = zip_.open_entry(entry_index);
        if (!entry)
            return tl::unexpected(entry.error());
        auto data = zip_.read_data(*entry);
        if (!data)
            return tl::unexpected(std::move(data.error()));
        if (crc32_of(*data) != entry->crc32) {
            return tl::unexpected(io::IoError{io::IoErrorKind::InvalidData, "Invalid checksum", {}});
        }
        return data;
    });
}

tl::expected<std::vector<std::byte>, io::IoError> read_archive_entry(const ArchiveSet& set, std::string_view path) {
    const ArchiveLookupKey key(path);
    const auto position = set.read_overlay(
        [&](const ArchiveOverlayState& overlay) -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
            const ArchiveEntry* winner = overlay.find_archive_winner(key.view());
            if (winner == nullptr)
                return std::nullopt;
            return std::pair{winner->archive_index, winner->entry_index};
        });
    if (!position) {
        return tl::unexpected(io::IoError{io::IoErrorKind::NotFound, normalize_archive_entry_path(path).text(), {}});
    }
    return set.archive_reader(static_cast<std::size_t>(position->first)).read_entry(position->second);
}

}  // namespace kelvane_fpk::archive
