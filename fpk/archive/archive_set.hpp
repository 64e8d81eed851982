// The mounted classic archives as one virtual file tree: every archive's reader and usable entries, fixed at
// mounting, and the overlay state (enabled flags, winners, file-name index, directories, revision) that only
// `rebuild_archive_overlay` changes, behind one read-write lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "fpk/archive/archive_overlay.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/io/io_error.hpp"

namespace kelvane_fpk::archive {

class ArchiveReader;

struct MountedArchive {
    // The archive file's name, lower-cased at mounting.
    std::filesystem::path file_name;
    bool enabled = false;
    bool required = false;
};

struct ArchiveEntryPosition {
    std::uint64_t archive_index = 0;
    std::uint64_t entry_index = 0;

    friend bool operator==(const ArchiveEntryPosition&, const ArchiveEntryPosition&) = default;
};

// An archive's index is its priority: of two enabled archives holding a key, the higher index wins. The set is
// shared by reference counting between the main thread and the asset loaders' tasks; every method may be called
// from any thread. Queries hold the shared lock for their whole read, a switch holds it exclusively, so a query
// sees either the old or the new overlay, never a mixture. A moved-from set may only be destroyed or assigned.
class ArchiveSet {
public:
    ArchiveSet(ArchiveSet&&) noexcept;
    ArchiveSet& operator=(ArchiveSet&&) noexcept;
    ~ArchiveSet();

    // Fixed after mounting and read without any lock; any thread.
    std::size_t archive_count() const;
    // Lower-cased archive file names, in archive order. No lock; any thread.
    const std::vector<std::string>& archive_names() const;
    // Each archive's usable file entries, in archive order. No lock; any thread.
    std::span<const ArchiveEntryMap> archive_entries() const;
    // The reader of archive `archive_index` (below `archive_count()`). No lock here; the reader serialises its
    // own reads, so any thread may use it.
    ArchiveReader& archive_reader(std::size_t archive_index) const;

    // Switches one archive on or off. When its flag changes, rebuilds the overlay, adds one to the revision and
    // returns every key whose resolution changed, in key order; otherwise returns an empty list. Fails with
    // "unknown FPK archive" (invalid input) for an index beyond the set, "<name> is a required FPK archive"
    // (permission denied) for switching off a required archive; a failure changes nothing. Holds the exclusive lock
    // while it rebuilds; any thread, but meant for the main thread (the mod manager).
    tl::expected<std::vector<ArchivePathChange>, io::IoError> rebuild_archive_overlay(std::uint64_t archive_index,
                                                                                      bool enabled);

    // The queries below hold the shared lock while they read and copy; any thread, in parallel with each other.

    // 0 after mounting, plus one per effective switch.
    std::uint64_t archive_overlay_revision() const;
    // One record per archive, lowest priority first.
    std::vector<MountedArchive> list_mounted_archives() const;
    // The lowest-priority enabled archive holding the path's key (the file-name index is not consulted).
    std::optional<ArchiveEntryPosition> find_first_enabled_archive_entry(std::string_view path) const;
    // The path's winner with its own full key, also when the path was a bare file name.
    std::optional<ResolvedArchiveEntry> resolve_archive_entry(std::string_view path) const;
    // The revision and every winner, ordered by archive index and entry index.
    ArchiveWinnersSnapshot snapshot_archive_winners() const;
    // Whether the path's key is the root or an ancestor of a winning key.
    bool is_archive_directory(std::string_view path) const;
    // The immediate files and subdirectories of a directory, as full keys in key order; a path that is not a
    // directory fails with kind not found and the key as text.
    tl::expected<std::vector<ArchiveKey>, io::IoError> list_archive_directory(std::string_view path) const;

    // Runs `reader` on the overlay state under the shared lock and returns its result, which must not refer into
    // the state. Several lookups made in one call see one state of the overlay. Any thread; `reader` must not
    // call back into the set's switch.
    template <class F>
    std::invoke_result_t<F&, const ArchiveOverlayState&> read_overlay(F&& reader) const {
        std::shared_lock lock(overlay_mutex());
        return reader(overlay_state());
    }

private:
    struct Impl;
    friend tl::expected<ArchiveSet, io::IoError> mount_archives(std::span<const std::filesystem::path> paths);
    explicit ArchiveSet(std::unique_ptr<Impl> impl);

    std::shared_mutex& overlay_mutex() const;
    const ArchiveOverlayState& overlay_state() const;

    std::unique_ptr<Impl> impl_;
};

// Mounts the archives at `paths`, lowest priority first, every one enabled. Opens and parses each archive once and
// opens every entry (checking its local header, reading no data); directory entries and names that are not
// enclosed (a NUL, a root, a drive prefix, or ".." climbing above the top) are left out; within one archive a later
// entry with the same key replaces an earlier one. The first failure ends the mount and nothing stays open.
// Blocking; any thread (the set is not shared before it returns).
tl::expected<ArchiveSet, io::IoError> mount_archives(std::span<const std::filesystem::path> paths);

// Whether the last component of `file_name` is exactly "x300_000.fpk", "x301_000.fpk" or "x302_000.fpk". Pure.
bool is_required_archive(const std::filesystem::path& file_name);

}  // namespace kelvane_fpk::archive
