// Immutable tables keyed by archive keys: rows in the order their keys first appeared, and an open-addressing
// hash index over the rows by the keys' canonical texts. Lookups take a key view, so a caller can look a path up
// without building a key. Built once, then only read; may be read from any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_fpk::archive {

// Row numbers by key hash; the caller's predicate tells whether a row holds the key looked for.
class ArchiveKeyHashIndex {
public:
    // Empties the index and makes room for `rows` rows at a load of at most one half.
    void reset(std::size_t rows) {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(rows * 2, 8));
        slots_.assign(capacity, Slot{0, kEmpty});
        mask_ = capacity - 1;
    }

    template <class Eq>
    std::optional<std::size_t> find(std::size_t hash, Eq&& holds_key) const {
        if (slots_.empty())
            return std::nullopt;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.row == kEmpty)
                return std::nullopt;
            if (slot.hash == hash && holds_key(slot.row))
                return slot.row;
        }
    }

    // The row that already holds the key, or nothing after recording `row` for it.
    template <class Eq>
    std::optional<std::size_t> find_or_insert(std::size_t hash, std::size_t row, Eq&& holds_key) {
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.row == kEmpty) {
                slot = Slot{hash, row};
                return std::nullopt;
            }
            if (slot.hash == hash && holds_key(slot.row))
                return slot.row;
        }
    }

private:
    static constexpr std::size_t kEmpty = ~std::size_t{0};
    struct Slot {
        std::size_t hash;
        std::size_t row;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// Rows of a key (an owned `ArchiveKey`, or a pointer to one that outlives the table) and a value.
template <class V, class K = ArchiveKey>
class ArchiveKeyTable {
public:
    struct Row {
        K key;
        V value;

        const ArchiveKey& archive_key() const {
            if constexpr (std::is_pointer_v<K>)
                return *key;
            else
                return key;
        }
    };

    ArchiveKeyTable() = default;
    ArchiveKeyTable(ArchiveKeyTable&&) noexcept = default;
    ArchiveKeyTable& operator=(ArchiveKeyTable&&) noexcept = default;
    ArchiveKeyTable(const ArchiveKeyTable&) = delete;
    ArchiveKeyTable& operator=(const ArchiveKeyTable&) = delete;

    // Rows in any order; a later row with the key of an earlier one replaces it (key and value) in its place.
    static ArchiveKeyTable last_wins(std::vector<Row> rows) {
        ArchiveKeyTable table;
        table.begin(rows.size());
        for (Row& row : rows)
            table.put(std::move(row));
        return table;
    }

    // Building in place: `begin` with the most rows expected, then `put` each row, later ones replacing earlier
    // ones with the same key. Returns whether the key was new.
    void begin(std::size_t expected_rows) {
        rows_.clear();
        rows_.reserve(expected_rows);
        index_.reset(expected_rows);
    }
    bool put(Row row) {
        const ArchiveKey& key = row.archive_key();
        const auto existing = index_.find_or_insert(key.hash(), rows_.size(), [&](std::size_t at) {
            return rows_[at].archive_key().canonical() == key.canonical();
        });
        if (existing) {
            rows_[*existing] = std::move(row);
            return false;
        }
        rows_.push_back(std::move(row));
        return true;
    }

    const V* find(const ArchiveKeyView& key) const {
        const auto at = index_.find(
            key.hash, [&](std::size_t row) { return rows_[row].archive_key().canonical() == key.canonical; });
        return at ? &rows_[*at].value : nullptr;
    }
    const V* find(const ArchiveKey& key) const { return find(key.view()); }
    bool contains(const ArchiveKeyView& key) const { return find(key) != nullptr; }
    bool contains(const ArchiveKey& key) const { return find(key.view()) != nullptr; }

    // Every row, in the order its key first appeared.
    std::span<const Row> rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }

private:
    std::vector<Row> rows_;
    ArchiveKeyHashIndex index_;
};

}  // namespace kelvane_fpk::archive
