// Immutable tables keyed by archive keys: rows in the order their keys first appeared, and an open-addressing
// hash index over the rows by the keys' canonical texts. Lookups take a key view, so a caller can look a path up
// without building a key. Built once, then only read; may be read from any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_fpk::archive {

// Row numbers by key hash; the caller's predicate tells whether a row holds the key looked for. A slot is eight
// bytes (the row and the hash's upper half), so a table of 20,000 keys probes within half a megabyte. Tables hold
// fewer than 2^32 - 1 rows; the ZIP reader refuses archives with more entries.
class ArchiveKeyHashIndex {
public:
    static constexpr std::size_t kMaxRows = 0xFFFFFFFE;

    // Empties the index and makes room for `rows` rows at a load of at most one half; it grows past that.
    void reset(std::size_t rows) {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(rows * 2, 8));
        slots_.assign(capacity, Slot{0, kEmpty});
        mask_ = capacity - 1;
        count_ = 0;
    }

    template <class Eq>
    std::optional<std::size_t> find(std::size_t hash, Eq&& holds_key) const {
        if (slots_.empty())
            return std::nullopt;
        const std::uint32_t tag = tag_of(hash);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.row == kEmpty)
                return std::nullopt;
            if (slot.tag == tag && holds_key(slot.row))
                return slot.row;
        }
    }

    // The row that already holds the key, or nothing after recording `row` (below kMaxRows) for it.
    // `hash_of(row)` gives the hash of a recorded row, for placing rows again when the index grows.
    template <class Eq, class Hash>
    std::optional<std::size_t> find_or_insert(std::size_t hash, std::size_t row, Eq&& holds_key, Hash&& hash_of) {
        if (slots_.empty() || (count_ + 1) * 2 > slots_.size())
            grow(hash_of);
        const std::uint32_t tag = tag_of(hash);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.row == kEmpty) {
                slot = Slot{tag, static_cast<std::uint32_t>(row)};
                ++count_;
                return std::nullopt;
            }
            if (slot.tag == tag && holds_key(slot.row))
                return slot.row;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    struct Slot {
        std::uint32_t tag;
        std::uint32_t row;
    };

    static std::uint32_t tag_of(std::size_t hash) { return static_cast<std::uint32_t>(std::uint64_t{hash} >> 32); }

    // Doubles the slots. A slot keeps only the upper half of its hash, so rows are placed again by their hashes.
    template <class Hash>
    void grow(Hash& hash_of) {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = std::max<std::size_t>(old.size() * 2, 8);
        slots_.assign(capacity, Slot{0, kEmpty});
        mask_ = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.row == kEmpty)
                continue;
            std::size_t at = hash_of(slot.row) & mask_;
            while (slots_[at].row != kEmpty)
                at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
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
        texts_.clear();
        if constexpr (kBorrowedKeys)
            texts_.reserve(expected_rows);
        index_.reset(expected_rows);
    }
    bool put(Row row) {
        const ArchiveKey& key = row.archive_key();
        const auto existing = index_.find_or_insert(
            key.hash(), rows_.size(), [&](std::size_t at) { return text_of(at) == key.canonical(); },
            [&](std::size_t at) { return rows_[at].archive_key().hash(); });
        if constexpr (kBorrowedKeys) {
            if (existing)
                texts_[*existing] = key.canonical();
            else
                texts_.push_back(key.canonical());
        }
        if (existing) {
            rows_[*existing] = std::move(row);
            return false;
        }
        rows_.push_back(std::move(row));
        return true;
    }

    const V* find(const ArchiveKeyView& key) const {
        const auto at = index_.find(key.hash, [&](std::size_t row) { return text_of(row) == key.canonical; });
        return at ? &rows_[*at].value : nullptr;
    }
    const V* find(const ArchiveKey& key) const { return find(key.view()); }
    bool contains(const ArchiveKeyView& key) const { return find(key) != nullptr; }
    bool contains(const ArchiveKey& key) const { return find(key.view()) != nullptr; }

    // Every row, in the order its key first appeared.
    std::span<const Row> rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }

private:
    // Borrowed keys never move, so their texts are kept beside the rows: a lookup then reads the slot, the text
    // and nothing else. Owned keys may move while the table is built, so they are reached through their row.
    static constexpr bool kBorrowedKeys = std::is_pointer_v<K>;

    std::string_view text_of(std::size_t row) const {
        if constexpr (kBorrowedKeys)
            return texts_[row];
        else
            return rows_[row].archive_key().canonical();
    }

    std::vector<Row> rows_;
    std::vector<std::string_view> texts_;
    ArchiveKeyHashIndex index_;
};

}  // namespace kelvane_fpk::archive
