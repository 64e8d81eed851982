// Reading the complete bytes of the entry that wins for a path: the one operation that reads archive data after
// mounting. Each archive has its own reader behind an exclusive lock, because one archive is read one entry at a
// time; reads of different archives run in parallel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <vector>

#include <tl/expected.hpp>

#include "fpk/archive/zip_reader.hpp"
#include "fpk/io/io_error.hpp"

namespace kelvane_fpk::archive {

class ArchiveSet;

// An exclusive lock that remembers a holder that left its section through an exception: from then on every
// holder is refused with "FPK archive lock poisoned". May be used from any thread.
class PoisonableMutex {
public:
    // Runs `section` (returning a tl::expected<T, io::IoError>) under the lock.
    template <class F>
    std::invoke_result_t<F&> run(F&& section) {
        std::lock_guard lock(mutex_);
        if (poisoned_)
            return tl::unexpected(poisoned_error());
        try {
            return section();
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    static io::IoError poisoned_error();

private:
    std::mutex mutex_;
    bool poisoned_ = false;
};

// One mounted archive's ZIP reader and its lock.
class ArchiveReader {
public:
    explicit ArchiveReader(ZipArchive zip) : zip_(std::move(zip)) {}

    // The entry's bytes, checked against its CRC-32 (the only check of the data). Blocks while another thread reads
    // this archive; may be called from any thread.
    tl::expected<std::vector<std::byte>, io::IoError> read_entry(std::uint64_t entry_index);

private:
    PoisonableMutex lock_;
    ZipArchive zip_;
};

// The bytes of the entry that wins for `path` (any form; normalised here, not trimmed; a bare file name that is
// unique among the winners reaches its file). A path without a winner fails with kind not found and the key as
// text. The set's shared lock is released before the archive's own lock is taken, so a switch of archives never
// waits for a read. Blocking; may be called from any thread, from several at once.
tl::expected<std::vector<std::byte>, io::IoError> read_archive_entry(const ArchiveSet& set, std::string_view path);

}  // namespace kelvane_fpk::archive
