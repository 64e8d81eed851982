// The archive overlay: which mounted archive supplies each path of the virtual file tree (the winners), the
// index of file names that end exactly one winning path, and the set of directories. The tables are rebuilt in
// full whenever an archive is switched; what a switch reports is the list of keys whose resolution changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "fpk/archive/archive_key_table.hpp"
#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_fpk::archive {

// One entry of one mounted archive.
struct ArchiveEntry {
    // The entry's name as stored in its archive, with its own letter case and separators.
    std::filesystem::path entry_path;
    std::uint64_t archive_index = 0;
    // Index in the archive's central directory, from 0.
    std::uint64_t entry_index = 0;

    friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

// One archive's usable file entries by key.
using ArchiveEntryMap = ArchiveKeyTable<ArchiveEntry>;
// A table of entries owned by the per-archive maps, which outlive it.
using ArchiveEntryIndex = ArchiveKeyTable<const ArchiveEntry*>;
struct DirectoryMark {};
using ArchiveDirectorySet = ArchiveKeyTable<DirectoryMark>;

enum class ArchivePathChangeKind : std::uint8_t {
    Added = 0,    // resolves now and did not before
    Changed = 1,  // resolves before and after, to different entries
    Removed = 2,  // resolved before and does not now
};

struct ArchivePathChange {
    ArchiveKey key;
    ArchivePathChangeKind kind = ArchivePathChangeKind::Added;

    friend bool operator==(const ArchivePathChange&, const ArchivePathChange&) = default;
};

struct ResolvedArchiveEntry {
    // The winner's own full key, also when it was reached through a bare file name.
    ArchiveKey key;
    std::filesystem::path entry_path;
    std::uint64_t archive_index = 0;
    std::uint64_t entry_index = 0;
};

struct ArchiveWinner {
    ArchiveKey key;
    std::filesystem::path entry_path;
    std::uint64_t archive_index = 0;
    std::uint64_t entry_index = 0;
};

struct ArchiveWinnersSnapshot {
    std::uint64_t revision = 0;
    // Ordered by archive index, then entry index.
    std::vector<ArchiveWinner> winners;
};

struct ArchiveWinnerTables {
    ArchiveEntryIndex winners;
    ArchiveDirectorySet directories;
};

// The winner of every key held by an enabled archive (the enabled archive of highest index that holds it), and
// the root with every proper ancestor of those keys. Archives beyond the shorter of the two lists are left out.
// Pure (the result points into the maps); any thread.
ArchiveWinnerTables build_archive_winners(std::span<const ArchiveEntryMap> archive_entries,
                                          const std::vector<bool>& enabled);

// For every file name that ends exactly one winning key, that key's entry, under the one-component key. Pure.
ArchiveEntryIndex build_unique_file_name_index(const ArchiveEntryIndex& winners);

// Whether the key resolves differently in the two tables. Pure.
bool archive_winner_changed(const ArchiveEntryIndex& a, const ArchiveEntryIndex& b, const ArchiveKey& key);

// The keys whose resolution differs between the old and new winners and file-name indexes, in key order. Pure.
std::vector<ArchivePathChange> archive_path_changes(const ArchiveEntryIndex& old_winners,
                                                    const ArchiveEntryIndex& old_unique_file_names,
                                                    const ArchiveEntryIndex& new_winners,
                                                    const ArchiveEntryIndex& new_unique_file_names);

// The mutable part of an archive set, guarded by the set's read-write lock.
struct ArchiveOverlayState {
    std::vector<bool> enabled;
    ArchiveEntryIndex winners;
    ArchiveEntryIndex unique_file_names;
    ArchiveDirectorySet directories;
    std::uint64_t revision = 0;

    // The key's winner, or for a one-component key without one, the entry of a file of that name anywhere in
    // the tree when it is the only winning file of that name. The caller holds the set's lock (shared is enough).
    const ArchiveEntry* find_archive_winner(const ArchiveKey& key) const;
};

}  // namespace kelvane_fpk::archive
