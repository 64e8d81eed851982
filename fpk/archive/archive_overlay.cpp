#include "fpk/archive/archive_overlay.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

bool same_entry_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.native() == b.native() || entry_path_components(a.native()) == entry_path_components(b.native());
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

    // The runs of the enabled archives in archive order; the last row of a key is the highest archive's.
    std::vector<ArchiveEntryIndex::Row> rows;
    std::vector<std::size_t> run_ends;
    rows.reserve(total);
    for (std::size_t i = 0; i < archives; ++i) {
        if (!enabled[i])
            continue;
        for (const auto& row : archive_entries[i].rows())
            rows.push_back({row.key, &row.value});
        run_ends.push_back(rows.size());
    }
    ArchiveWinnerTables tables;
    tables.winners = ArchiveEntryIndex::merge_runs_last_wins(std::move(rows), std::move(run_ends));

    // Ancestors of each winner, walked upward until one is already known (its own ancestors then are too).
    std::deque<ArchiveKey> directories;
    std::unordered_set<std::string_view> known;
    directories.emplace_back();
    known.insert(directories.back().canonical());
    for (const auto& row : tables.winners.rows()) {
        std::optional<ArchiveKey> parent = row.key.parent();
        while (parent && !known.contains(parent->canonical())) {
            const ArchiveKey& added = directories.emplace_back(std::move(*parent));
            known.insert(added.canonical());
            parent = added.parent();
        }
    }
    known.clear();
    std::vector<ArchiveDirectorySet::Row> directory_rows;
    directory_rows.reserve(directories.size());
    for (auto& key : directories)
        directory_rows.push_back({std::move(key), DirectoryMark{}});
    tables.directories = ArchiveDirectorySet::last_wins(std::move(directory_rows));
    return tables;
}

ArchiveEntryIndex build_unique_file_name_index(const ArchiveEntryIndex& winners) {
    struct Seen {
        const ArchiveKey* key;
        const ArchiveEntry* entry;
        bool ambiguous;
    };
    std::unordered_map<std::string_view, Seen> names;
    names.reserve(winners.size());
    for (const auto& row : winners.rows()) {
        const auto name = row.key.file_name();
        if (!name)
            continue;
        const auto [it, inserted] = names.try_emplace(*name, Seen{&row.key, row.value, false});
        if (!inserted)
            it->second.ambiguous = true;
    }
    // A file name holds no separator, so plain byte order is its key order.
    std::vector<std::pair<std::string_view, const Seen*>> unique;
    unique.reserve(names.size());
    for (const auto& [name, seen] : names) {
        if (!seen.ambiguous)
            unique.emplace_back(name, &seen);
    }
    std::sort(unique.begin(), unique.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ArchiveEntryIndex::Row> rows;
    rows.reserve(unique.size());
    for (const auto& [name, seen] : unique)
        rows.push_back({*seen->key->file_name_key(), seen->entry});
    return ArchiveEntryIndex::from_sorted(std::move(rows));
}

bool archive_winner_changed(const ArchiveEntryIndex& a, const ArchiveEntryIndex& b, const ArchiveKey& key) {
    const ArchiveEntry* const* before = a.find(key);
    const ArchiveEntry* const* after = b.find(key);
    return resolution_changed(before ? *before : nullptr, after ? *after : nullptr);
}

std::vector<ArchivePathChange> archive_path_changes(const ArchiveEntryIndex& old_winners,
                                                    const ArchiveEntryIndex& old_unique_file_names,
                                                    const ArchiveEntryIndex& new_winners,
                                                    const ArchiveEntryIndex& new_unique_file_names) {
    // Both tables of a pair are in key order, so one merge walk finds every key that `archive_winner_changed`
    // holds for, without a lookup per key.
    auto collect = [](const ArchiveEntryIndex& before, const ArchiveEntryIndex& after) {
        std::vector<const ArchiveKey*> changed;
        const auto old_rows = before.rows();
        const auto new_rows = after.rows();
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < old_rows.size() || j < new_rows.size()) {
            if (j == new_rows.size() || (i < old_rows.size() && old_rows[i].key < new_rows[j].key)) {
                changed.push_back(&old_rows[i++].key);
            } else if (i == old_rows.size() || new_rows[j].key < old_rows[i].key) {
                changed.push_back(&new_rows[j++].key);
            } else {
                if (resolution_changed(old_rows[i].value, new_rows[j].value))
                    changed.push_back(&new_rows[j].key);
                ++i;
                ++j;
            }
        }
        return changed;
    };
    const auto changed_winners = collect(old_winners, new_winners);
    const auto changed_file_names = collect(old_unique_file_names, new_unique_file_names);

    // Both lists are in key order already: merge them and drop repeats.
    auto by_key = [](const ArchiveKey* a, const ArchiveKey* b) { return *a < *b; };
    std::vector<const ArchiveKey*> candidates;
    candidates.reserve(changed_winners.size() + changed_file_names.size());
    std::merge(changed_winners.begin(), changed_winners.end(), changed_file_names.begin(), changed_file_names.end(),
               std::back_inserter(candidates), by_key);
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const ArchiveKey* a, const ArchiveKey* b) { return *a == *b; }),
                     candidates.end());

    std::vector<ArchivePathChange> changes;
    changes.reserve(candidates.size());
    for (const ArchiveKey* key : candidates) {
        // File-name index keys have one component, so longer keys need no look there.
        const bool single = key->component_count() == 1;
        const bool before = old_winners.contains(*key) || (single && old_unique_file_names.contains(*key));
        const bool after = new_winners.contains(*key) || (single && new_unique_file_names.contains(*key));
        if (!before && !after)
            fatal("changed path must have an old or new winner");
        const auto kind = !before ? ArchivePathChangeKind::Added
                          : after ? ArchivePathChangeKind::Changed
                                  : ArchivePathChangeKind::Removed;
        changes.push_back({*key, kind});
    }
    return changes;
}

const ArchiveEntry* ArchiveOverlayState::find_archive_winner(const ArchiveKey& key) const {
    if (const auto* entry = winners.find(key))
        return *entry;
    if (key.component_count() == 1) {
        if (const auto* entry = unique_file_names.find(key))
            return *entry;
    }
    return nullptr;
}

}  // namespace kelvane_fpk::archive
