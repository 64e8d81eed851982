#include "fpk/archive/archive_overlay.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/log/log.hpp"

namespace kelvane_fpk::archive {

namespace {

constexpr std::string_view kTarget = "kelvane_fpk::archive_overlay";

// The components of a stored entry name, both separators counted and letter case kept.
std::vector<std::string_view> entry_path_components(std::string_view text) {
    auto is_separator = [](char c) { return c == '/' || c == '\\'; };
    std::vector<std::string_view> parts;
    if (!text.empty() && is_separator(text[0]))
        parts.emplace_back("/");
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !is_separator(text[end]))
            ++end;
        const std::string_view part = text.substr(pos, end - pos);
        if (!part.empty() && (part != "." || pos == 0))
            parts.push_back(part);
        pos = end + 1;
    }
    return parts;
}

bool same_entry_path(std::string_view a, std::string_view b) {
    return a == b || entry_path_components(a) == entry_path_components(b);
}

// Whether a key resolves differently: present on one side only, or to another archive, entry or entry path.
bool resolution_changed(const ArchiveEntry* before, const ArchiveEntry* after) {
    if (after == nullptr)
        return before != nullptr;
    if (before == nullptr)
        return true;
    return before->archive_index != after->archive_index || before->entry_index != after->entry_index ||
           !same_entry_path(before->entry_path, after->entry_path);
}

[[noreturn]] void fatal(std::string_view sentence) {
    engine::log::error(kTarget, sentence);
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(sentence.size()), sentence.data());
    std::abort();
}

}  // namespace

ArchiveWinnerTables build_archive_winners(std::span<const ArchiveEntryMap> archive_entries,
                                          const std::vector<bool>& enabled) {
    const std::size_t archives = std::min(archive_entries.size(), enabled.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < archives; ++i) {
        if (enabled[i])
            total += archive_entries[i].size();
    }
    // In archive order, so the highest enabled archive that holds a key puts its row last and wins.
    ArchiveWinnerTables tables;
    tables.winners.begin(total);
    for (std::size_t i = 0; i < archives; ++i) {
        if (!enabled[i])
            continue;
        for (const auto& row : archive_entries[i].rows())
            tables.winners.put({&row.key, &row.value});
    }
    tables.directories = ArchiveDirectoryTree(tables.winners);
    return tables;
}

ArchiveFileNameIndex::ArchiveFileNameIndex(const ArchiveEntryIndex& winners) {
    rows_.reserve(winners.size());
    index_.reset(winners.size());
    for (const auto& row : winners.rows()) {
        const auto name = row.key->file_name();
        if (!name)
            continue;
        const std::size_t hash = archive_key_hash(*name);
        const auto existing = index_.find_or_insert(
            hash, rows_.size(), [&](std::size_t at) { return rows_[at].name == *name; },
            [&](std::size_t at) { return rows_[at].hash; });
        if (existing)
            rows_[*existing].value = nullptr;  // a second winning key ends in this name
        else
            rows_.push_back({*name, row.value, hash});
    }
}

const ArchiveEntry* ArchiveFileNameIndex::find(const ArchiveKeyView& key) const {
    const auto at = index_.find(key.hash, [&](std::size_t row) { return rows_[row].name == key.canonical; });
    return at ? rows_[*at].value : nullptr;
}

ArchiveFileNameIndex build_unique_file_name_index(const ArchiveEntryIndex& winners) {
    return ArchiveFileNameIndex(winners);
}

namespace {

// A directory's hash follows from its parent's and its own component, so a tree of any depth is hashed in time
// linear in its keys, and a path is looked up with one probe.
std::size_t directory_hash(std::size_t parent_hash, std::string_view name) {
    std::uint64_t hash = (parent_hash ^ archive_key_hash(name)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// Where the last component of a canonical key text starts, and the text of its folder.
std::pair<std::size_t, std::string_view> last_component(std::string_view canonical) {
    const std::size_t slash = canonical.rfind('/');
    if (slash == std::string_view::npos || canonical.size() == 1)
        return {0, {}};  // one component, or the lone root
    if (slash == 0)
        return {1, canonical.substr(0, 1)};  // a component under the root component
    return {slash + 1, canonical.substr(0, slash)};
}

}  // namespace

ArchiveDirectoryTree::ArchiveDirectoryTree() {
    nodes_.push_back({{}, 0, 0, 0});
    index_.reset(1);
    file_offsets_ = {0, 0};
    directory_offsets_ = {0, 0};
}

std::size_t ArchiveDirectoryTree::child(std::size_t parent, std::string_view path, std::size_t name_start) {
    const std::string_view name = path.substr(name_start);
    const std::size_t hash = directory_hash(nodes_[parent].hash, name);
    // The same parent and component is the same path: comparing those keeps a deep tree linear.
    const auto existing = index_.find_or_insert(
        hash, nodes_.size(),
        [&](std::size_t at) {
            const Node& node = nodes_[at];
            return node.parent == parent && node.path.substr(node.name_start) == name;
        },
        [&](std::size_t at) { return nodes_[at].hash; });
    if (existing)
        return *existing;
    nodes_.push_back({path, name_start, parent, hash});
    return nodes_.size() - 1;
}

ArchiveDirectoryTree::ArchiveDirectoryTree(const ArchiveEntryIndex& winners) {
    nodes_.push_back({{}, 0, 0, 0});
    index_.reset(64);

    // Most folders hold many entries: short folder texts are remembered whole. The others, and the first entry of
    // each folder, walk the tree, but only from where the folder leaves the last one walked: the directories of
    // that one are kept with the end of each one's text. So a name of any depth costs time linear in its length.
    constexpr std::size_t kRememberedFolderBytes = 256;
    struct Folder {
        std::string_view text;
        std::size_t node;
        std::size_t hash;
    };
    std::vector<Folder> folders;
    ArchiveKeyHashIndex folder_index;
    folder_index.reset(64);
    std::vector<std::size_t> file_parent(winners.size(), 0);
    std::string_view last_folder;
    std::vector<std::pair<std::size_t, std::size_t>> chain;  // (end of the directory's text, node)
    const auto rows = winners.rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string_view canonical = rows[r].key->canonical();
        const std::string_view folder = last_component(canonical).second;
        if (folder.empty())
            continue;
        std::size_t folder_hash = 0;
        if (folder.size() <= kRememberedFolderBytes) {
            folder_hash = archive_key_hash(folder);
            const auto known =
                folder_index.find(folder_hash, [&](std::size_t at) { return folders[at].text == folder; });
            if (known) {
                file_parent[r] = folders[*known].node;
                continue;
            }
        }
        if (folder != last_folder) {
            // Keep the directories of the last folder that this one shares whole.
            const std::size_t common = static_cast<std::size_t>(
                std::mismatch(folder.begin(), folder.end(), last_folder.begin(), last_folder.end()).first -
                folder.begin());
            while (!chain.empty()) {
                const std::size_t end = chain.back().first;
                // A whole directory of the new folder: the text matches up to a component's end (the root
                // component "/" ends at 1).
                if (end <= common && (end == folder.size() || folder[end] == '/' || (end == 1 && folder[0] == '/')))
                    break;
                chain.pop_back();
            }
            std::size_t node = chain.empty() ? 0 : chain.back().second;
            const std::size_t from = chain.empty() ? 0 : chain.back().first;
            for_each_archive_key_component(folder, [&](std::size_t begin, std::size_t end) {
                if (end <= from)
                    return;
                node = child(node, canonical.substr(0, end), begin);
                chain.emplace_back(end, node);
            });
            last_folder = folder;
        }
        file_parent[r] = chain.back().second;
        if (folder.size() <= kRememberedFolderBytes) {
            folder_index.find_or_insert(
                folder_hash, folders.size(), [](std::size_t) { return false; },
                [&](std::size_t at) { return folders[at].hash; });
            folders.push_back({folder, file_parent[r], folder_hash});
        }
    }

    // Files and subdirectories grouped by directory (a counting sort).
    auto group = [](std::size_t groups, const std::vector<std::size_t>& owner, std::size_t first,
                    std::vector<std::size_t>& offsets, std::vector<std::size_t>& members) {
        offsets.assign(groups + 1, 0);
        for (std::size_t i = first; i < owner.size(); ++i)
            ++offsets[owner[i] + 1];
        for (std::size_t g = 0; g < groups; ++g)
            offsets[g + 1] += offsets[g];
        members.resize(owner.size() - first);
        std::vector<std::size_t> next(offsets.begin(), offsets.end() - 1);
        for (std::size_t i = first; i < owner.size(); ++i)
            members[next[owner[i]]++] = i;
    };
    group(nodes_.size(), file_parent, 0, file_offsets_, file_rows_);
    std::vector<std::size_t> node_parent(nodes_.size());
    for (std::size_t n = 0; n < nodes_.size(); ++n)
        node_parent[n] = nodes_[n].parent;
    group(nodes_.size(), node_parent, 1, directory_offsets_, directory_nodes_);
}

std::optional<std::size_t> ArchiveDirectoryTree::find(const ArchiveKeyView& key) const {
    if (key.canonical.empty())
        return 0;
    std::size_t hash = 0;
    for_each_archive_key_component(key.canonical, [&](std::size_t begin, std::size_t end) {
        hash = directory_hash(hash, key.canonical.substr(begin, end - begin));
    });
    return index_.find(hash, [&](std::size_t at) { return nodes_[at].path == key.canonical; });
}

std::vector<ArchiveKey> ArchiveDirectoryTree::keys() const {
    std::vector<ArchiveKey> keys;
    keys.reserve(nodes_.size());
    for (const Node& node : nodes_)
        keys.push_back(normalize_archive_entry_path(node.path));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<std::vector<ArchiveKey>> ArchiveDirectoryTree::children(const ArchiveKeyView& key,
                                                                      const ArchiveEntryIndex& winners) const {
    const auto node = find(key);
    if (!node)
        return std::nullopt;
    std::vector<ArchiveKey> found;
    for (std::size_t i = file_offsets_[*node]; i < file_offsets_[*node + 1]; ++i)
        found.push_back(winners.rows()[file_rows_[i]].archive_key());
    for (std::size_t i = directory_offsets_[*node]; i < directory_offsets_[*node + 1]; ++i)
        found.push_back(normalize_archive_entry_path(nodes_[directory_nodes_[i]].path));
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool archive_winner_changed(const ArchiveEntryIndex& a, const ArchiveEntryIndex& b, const ArchiveKey& key) {
    const ArchiveEntry* const* before = a.find(key);
    const ArchiveEntry* const* after = b.find(key);
    return resolution_changed(before ? *before : nullptr, after ? *after : nullptr);
}

std::vector<ArchivePathChange> archive_path_changes(const ArchiveEntryIndex& old_winners,
                                                    const ArchiveFileNameIndex& old_unique_file_names,
                                                    const ArchiveEntryIndex& new_winners,
                                                    const ArchiveFileNameIndex& new_unique_file_names) {
    // Every key of either side whose resolution differs; the sort at the end puts them in key order.
    std::vector<ArchiveKey> candidates;
    for (const auto& row : old_winners.rows()) {
        const ArchiveEntry* const* after = new_winners.find(*row.key);
        if (resolution_changed(row.value, after ? *after : nullptr))
            candidates.push_back(*row.key);
    }
    for (const auto& row : new_winners.rows()) {
        if (!old_winners.contains(*row.key))
            candidates.push_back(*row.key);
    }
    for (const auto& row : old_unique_file_names.rows()) {
        if (row.value == nullptr)
            continue;
        const ArchiveKey key = normalize_archive_entry_path(row.name);
        if (resolution_changed(row.value, new_unique_file_names.find(key)))
            candidates.push_back(key);
    }
    for (const auto& row : new_unique_file_names.rows()) {
        if (row.value == nullptr)
            continue;
        const ArchiveKey key = normalize_archive_entry_path(row.name);
        if (!old_unique_file_names.contains(key))
            candidates.push_back(key);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    std::vector<ArchivePathChange> changes;
    changes.reserve(candidates.size());
    for (ArchiveKey& key : candidates) {
        // File-name index keys have one component, so longer keys need no look there.
        const bool single = key.component_count() == 1;
        const bool before = old_winners.contains(key) || (single && old_unique_file_names.contains(key));
        const bool after = new_winners.contains(key) || (single && new_unique_file_names.contains(key));
        if (!before && !after)
            fatal("changed path must have an old or new winner");
        const auto kind = !before ? ArchivePathChangeKind::Added
                          : after ? ArchivePathChangeKind::Changed
                                  : ArchivePathChangeKind::Removed;
        changes.push_back({std::move(key), kind});
    }
    return changes;
}

const ArchiveEntry* ArchiveOverlayState::find_archive_winner(const ArchiveKeyView& key) const {
    if (const auto* entry = winners.find(key))
        return *entry;
    if (key.component_count == 1)
        return unique_file_names.find(key);
    return nullptr;
}

}  // namespace kelvane_fpk::archive
