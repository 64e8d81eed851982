// The archive overlay: which mounted archive supplies each path of the virtual file tree (the winners), the
// index of file names that end exactly one winning path, and the set of directories. The tables are rebuilt in
// full whenever an archive is switched; what a switch reports is the list of keys whose resolution changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fpk/archive/archive_key_table.hpp"
#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_fpk::archive {

// One entry of one mounted archive.
struct ArchiveEntry {
    // The entry's name as stored in its archive (decoded to text), with its own letter case and separators. It
    // points into the archive's ZIP reader, which lives as long as the set; callers get owned paths.
    std::string_view entry_path;
    std::uint64_t archive_index = 0;
    // Index in the archive's central directory, from 0.
    std::uint64_t entry_index = 0;

    friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

// One archive's usable file entries by key, in central-directory order.
using ArchiveEntryMap = ArchiveKeyTable<ArchiveEntry>;
// A table of keys and entries owned by the per-archive maps, which outlive it.
using ArchiveEntryIndex = ArchiveKeyTable<const ArchiveEntry*, const ArchiveKey*>;

// The file names (last components) of the winning keys; a name that ends one winning key only leads to its entry.
// The names point into keys of the per-archive maps.
class ArchiveFileNameIndex {
public:
    struct Row {
        std::string_view name;
        // Null when the name ends more than one winning key.
        const ArchiveEntry* value = nullptr;
        std::size_t hash = 0;
    };

    ArchiveFileNameIndex() = default;
    ArchiveFileNameIndex(ArchiveFileNameIndex&&) noexcept = default;
    ArchiveFileNameIndex& operator=(ArchiveFileNameIndex&&) noexcept = default;

    explicit ArchiveFileNameIndex(const ArchiveEntryIndex& winners);

    // The entry of a one-component key when exactly one winning key ends in it.
    const ArchiveEntry* find(const ArchiveKeyView& key) const;
    const ArchiveEntry* find(const ArchiveKey& key) const { return find(key.view()); }
    bool contains(const ArchiveKey& key) const { return find(key) != nullptr; }
    // Every name of a winning key, the ambiguous ones with a null entry.
    std::span<const Row> rows() const { return rows_; }

private:
    std::vector<Row> rows_;
    ArchiveKeyHashIndex index_;
};

// The directory set as a tree: the root and every proper ancestor of a winning key, each a node found by its
// parent and its own component, so that a key of any depth costs time and memory linear in its length. Node paths
// point into keys of the per-archive maps.
class ArchiveDirectoryTree {
public:
    ArchiveDirectoryTree();
    ArchiveDirectoryTree(ArchiveDirectoryTree&&) noexcept = default;
    ArchiveDirectoryTree& operator=(ArchiveDirectoryTree&&) noexcept = default;

    // The root and the ancestors of every winner, with each winner filed under its folder.
    explicit ArchiveDirectoryTree(const ArchiveEntryIndex& winners);

    bool contains(const ArchiveKeyView& key) const { return find(key).has_value(); }
    bool contains(const ArchiveKey& key) const { return contains(key.view()); }
    // Number of directories, the root included.
    std::size_t size() const { return nodes_.size(); }
    // Every directory key, in key order.
    std::vector<ArchiveKey> keys() const;
    // The immediate files (winner rows) and subdirectories of a directory, as full keys in key order without
    // repeats; nothing when the key is no directory.
    std::optional<std::vector<ArchiveKey>> children(const ArchiveKeyView& key, const ArchiveEntryIndex& winners) const;

private:
    struct Node {
        // The directory's canonical key text; its own component starts at `name_start`.
        std::string_view path;
        std::size_t name_start = 0;
        std::size_t parent = 0;
        std::size_t hash = 0;
    };

    std::optional<std::size_t> find(const ArchiveKeyView& key) const;
    std::size_t child(std::size_t parent, std::string_view path, std::size_t name_start);

    std::vector<Node> nodes_;
    ArchiveKeyHashIndex index_;
    // Winner rows and subdirectories by directory: the entries of node n lie in [offsets[n], offsets[n + 1]).
    std::vector<std::size_t> file_offsets_;
    std::vector<std::size_t> file_rows_;
    std::vector<std::size_t> directory_offsets_;
    std::vector<std::size_t> directory_nodes_;
};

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
    ArchiveDirectoryTree directories;
};

// The winner of every key held by an enabled archive (the enabled archive of highest index that holds it), and
// the root with every proper ancestor of those keys. Archives beyond the shorter of the two lists are left out.
// Pure (the result points into the maps); any thread.
ArchiveWinnerTables build_archive_winners(std::span<const ArchiveEntryMap> archive_entries,
                                          const std::vector<bool>& enabled);

// For every file name that ends exactly one winning key, that key's entry, under the one-component key. Pure.
ArchiveFileNameIndex build_unique_file_name_index(const ArchiveEntryIndex& winners);

// Whether the key resolves differently in the two tables. Pure.
bool archive_winner_changed(const ArchiveEntryIndex& a, const ArchiveEntryIndex& b, const ArchiveKey& key);

// The keys whose resolution differs between the old and new winners and file-name indexes, in key order. Pure.
std::vector<ArchivePathChange> archive_path_changes(const ArchiveEntryIndex& old_winners,
                                                    const ArchiveFileNameIndex& old_unique_file_names,
                                                    const ArchiveEntryIndex& new_winners,
                                                    const ArchiveFileNameIndex& new_unique_file_names);

// The mutable part of an archive set, guarded by the set's read-write lock.
struct ArchiveOverlayState {
    std::vector<bool> enabled;
    ArchiveEntryIndex winners;
    ArchiveFileNameIndex unique_file_names;
    ArchiveDirectoryTree directories;
    std::uint64_t revision = 0;

    // The key's winner, or for a one-component key without one, the entry of a file of that name anywhere in
    // the tree when it is the only winning file of that name. The caller holds the set's lock (shared is enough).
    const ArchiveEntry* find_archive_winner(const ArchiveKeyView& key) const;
    const ArchiveEntry* find_archive_winner(const ArchiveKey& key) const { return find_archive_winner(key.view()); }
};

}  // namespace kelvane_fpk::archive
