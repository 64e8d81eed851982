// An immutable table keyed by archive keys: rows kept in key order for listings and change lists, and a hash
// index on the keys for lookups. Built once, then only read; may be read from any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_fpk::archive {

template <class V>
class ArchiveKeyTable {
public:
    struct Row {
        ArchiveKey key;
        V value;
    };

    ArchiveKeyTable() = default;
    ArchiveKeyTable(ArchiveKeyTable&&) noexcept = default;
    ArchiveKeyTable& operator=(ArchiveKeyTable&&) noexcept = default;
    // The index points into the rows' keys, so copies would need an index of their own; none are made.
    ArchiveKeyTable(const ArchiveKeyTable&) = delete;
    ArchiveKeyTable& operator=(const ArchiveKeyTable&) = delete;

    // Rows in any order; of several rows with one key, the one that comes last in `rows` is kept.
    static ArchiveKeyTable last_wins(std::vector<Row> rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
        return from_sorted(std::move(rows));
    }

    // Consecutive runs, each already in key order and holding a key at most once (`run_ends` holds the end of
    // every run); of several rows with one key, the one in the last run is kept. Merges instead of sorting.
    static ArchiveKeyTable merge_runs_last_wins(std::vector<Row> rows, std::vector<std::size_t> run_ends) {
        auto by_key = [](const Row& a, const Row& b) { return a.key < b.key; };
        while (run_ends.size() > 1) {
            std::vector<std::size_t> merged;
            std::size_t begin = 0;
            for (std::size_t i = 0; i < run_ends.size(); i += 2) {
                if (i + 1 < run_ends.size()) {
                    // Stable: on equal keys the earlier run's row stays first.
                    std::inplace_merge(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                                       rows.begin() + static_cast<std::ptrdiff_t>(run_ends[i]),
                                       rows.begin() + static_cast<std::ptrdiff_t>(run_ends[i + 1]), by_key);
                    merged.push_back(run_ends[i + 1]);
                } else {
                    merged.push_back(run_ends[i]);
                }
                begin = merged.back();
            }
            run_ends = std::move(merged);
        }
        return from_sorted(std::move(rows));
    }

    // Rows already in key order, equal keys adjacent in priority order; the last of each group is kept.
    static ArchiveKeyTable from_sorted(std::vector<Row> rows) {
        std::vector<Row> kept;
        kept.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i + 1 < rows.size() && rows[i + 1].key == rows[i].key)
                continue;
            kept.push_back(std::move(rows[i]));
        }
        ArchiveKeyTable table;
        table.rows_ = std::move(kept);
        table.index_.reserve(table.rows_.size());
        for (std::size_t i = 0; i < table.rows_.size(); ++i)
            table.index_.emplace(table.rows_[i].key.canonical(), i);
        return table;
    }

    const V* find(const ArchiveKey& key) const {
        const auto it = index_.find(key.canonical());
        return it == index_.end() ? nullptr : &rows_[it->second].value;
    }
    bool contains(const ArchiveKey& key) const { return index_.contains(key.canonical()); }

    // Every row, in key order.
    std::span<const Row> rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }

    // The rows whose key starts with `ancestor` component by component, in key order. They are contiguous from
    // `ancestor` onward because the separator orders below every other byte.
    std::span<const Row> subtree(const ArchiveKey& ancestor) const {
        const auto first = std::lower_bound(rows_.begin(), rows_.end(), ancestor,
                                            [](const Row& row, const ArchiveKey& key) { return row.key < key; });
        auto last = first;
        while (last != rows_.end() && last->key.starts_with(ancestor))
            ++last;
        return std::span<const Row>(rows_).subspan(static_cast<std::size_t>(first - rows_.begin()),
                                                   static_cast<std::size_t>(last - first));
    }

private:
    std::vector<Row> rows_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace kelvane_fpk::archive
