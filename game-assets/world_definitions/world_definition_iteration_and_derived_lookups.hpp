// All indexed records of one kind, and the lookups defined through the keyed ones: the unlocks that target a
// definition, a vehicle seat by vehicle and number, a show stage by its alternate id, a fence's canonical form and
// the staff-request controllers that share an id. Sequences are lazy walks of the record index: they allocate
// nothing and are consumed within the caller's run.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>

#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

// The records of kind `Kind` in ascending id order, each the one its index entry names; entries whose document is
// not loaded or whose record is missing are skipped.
template <std::uint8_t Kind>
class WorldDefinitionRecordRange {
public:
    using Record = typename WorldDefinitionRecordList<Kind>::Record;

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        Iterator() = default;
        Iterator(WorldDefinitionRecordIndex::const_iterator at, WorldDefinitionRecordIndex::const_iterator end,
                 const engine::Assets<WorldDefinitionAsset>* documents)
            : at_(at), end_(end), documents_(documents) {
            settle();
        }

        const Record& operator*() const { return *record_; }
        const Record* operator->() const { return record_; }
        Iterator& operator++() {
            ++at_;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        // Moves to the first entry at or after `at_` whose record is found.
        void settle() {
            for (record_ = nullptr; at_ != end_; ++at_) {
                if (const WorldDefinitionAsset* document = documents_->get(at_->second)) {
                    using List = WorldDefinitionRecordList<Kind>;
                    for (const Record& record : List::of(*document)) {
                        if (List::key_of(record) == at_->first.id) {
                            record_ = &record;
                            return;
                        }
                    }
                }
            }
        }

        WorldDefinitionRecordIndex::const_iterator at_;
        WorldDefinitionRecordIndex::const_iterator end_;
        const engine::Assets<WorldDefinitionAsset>* documents_ = nullptr;
        const Record* record_ = nullptr;
    };

    explicit WorldDefinitionRecordRange(const BorrowedWorldDefinitions& view)
        : first_(view.record_index->lower_bound(WorldDefinitionIndexKey{Kind, {}})),
          end_(view.record_index->lower_bound(WorldDefinitionIndexKey{static_cast<std::uint8_t>(Kind + 1), {}})),
          documents_(view.documents) {}

    Iterator begin() const { return Iterator(first_, end_, documents_); }
    Iterator end() const { return Iterator(end_, end_, documents_); }

private:
    WorldDefinitionRecordIndex::const_iterator first_;
    WorldDefinitionRecordIndex::const_iterator end_;
    const engine::Assets<WorldDefinitionAsset>* documents_ = nullptr;
};

WorldDefinitionRecordRange<7> for_each_guest_definition(const BorrowedWorldDefinitions& view);
WorldDefinitionRecordRange<16> for_each_tranquilizer_definition(const BorrowedWorldDefinitions& view);
WorldDefinitionRecordRange<18> for_each_catalogue_entry(const BorrowedWorldDefinitions& view);
WorldDefinitionRecordRange<20> for_each_research_definition(const BorrowedWorldDefinitions& view);
WorldDefinitionRecordRange<37> for_each_tour_view_definition(const BorrowedWorldDefinitions& view);

// The unlock records that target a definition, in ascending unlock id order; unlocks whose record cannot be found
// are skipped.
class UnlocksTargetingDefinition {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = UnlockDefinition;
        using difference_type = std::ptrdiff_t;
        using pointer = const UnlockDefinition*;
        using reference = const UnlockDefinition&;

        Iterator() = default;
        Iterator(const BorrowedWorldDefinitions& view, std::span<const DefinitionId>::iterator at,
                 std::span<const DefinitionId>::iterator end)
            : view_(view), at_(at), end_(end) {
            settle();
        }

        const UnlockDefinition& operator*() const { return *record_; }
        const UnlockDefinition* operator->() const { return record_; }
        Iterator& operator++() {
            ++at_;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        void settle() {
            for (record_ = nullptr; at_ != end_; ++at_)
                if ((record_ = find_unlock_definition(view_, *at_)) != nullptr)
                    return;
        }

        // A copy: the iterator stays usable once its sequence is gone.
        BorrowedWorldDefinitions view_;
        std::span<const DefinitionId>::iterator at_;
        std::span<const DefinitionId>::iterator end_;
        const UnlockDefinition* record_ = nullptr;
    };

    UnlocksTargetingDefinition(const BorrowedWorldDefinitions& view, std::span<const DefinitionId> unlocks)
        : view_(view), unlocks_(unlocks) {}

    Iterator begin() const { return Iterator(view_, unlocks_.begin(), unlocks_.end()); }
    Iterator end() const { return Iterator(view_, unlocks_.end(), unlocks_.end()); }

private:
    BorrowedWorldDefinitions view_;
    std::span<const DefinitionId> unlocks_;
};

UnlocksTargetingDefinition for_each_unlock_targeting_definition(const BorrowedWorldDefinitions& view,
                                                                const DefinitionId& target);

// The seat of the vehicle with that number, the one with the smallest seat id when several match.
const VehicleSeatDefinition* find_vehicle_seat_by_vehicle_and_index(const BorrowedWorldDefinitions& view,
                                                                    const DefinitionId& vehicle,
                                                                    std::uint16_t seat_index);

// The show stage (smallest id first) whose alternate id is `id`.
const ShowStageDefinition* find_show_stage_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                                      const DefinitionId& id);

// The fence's canonical form, one step deep: the fence its canonical id names when the set holds it, else the
// fence itself; nullptr when the set holds no fence with the id.
const FenceDefinition* resolve_canonical_fence_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);

// The adjacent controllers that share the id in the document that answers for it, in list order (empty when none
// has it, or when the id is not indexed in a set whose documents are all loaded); nothing when that cannot be
// known (the id is not indexed while a document of the set is missing, or its document is not loaded).
std::optional<std::span<const StaffRequestControllerDefinition>> find_staff_request_controller_entries(
    const BorrowedWorldDefinitions& view, const DefinitionId& id);

}  // namespace kelvane_game_assets::world_definitions
