// Whether a catalogue entry may be bought or researched, the ordinal that indexes the unlocked set, insertion into
// the scenario's allow-list, and authored durations turned into simulation ticks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "zoo-state/progression/adoption_and_content_availability_types.hpp"
#include "zoo-state/progression/unlock_types.hpp"

namespace kelvane_zoo_state::progression {

using CatalogueDefinitionId = std::array<std::uint8_t, 16>;

inline constexpr std::uint8_t kCatalogueEntryRecordKind = 18;

enum class UnlockRequirementKind : std::uint8_t {
    Always = 0,
    Fame = 1,
    Research = 2,
    Scenario = 3,
    Award = 4,
    ProfileFlag = 5,  // waits for a profile scenario variable to hold "true"
};

// What availability reads of the active world definitions: the record index, the catalogue and unlock lookups and
// the governing-unlock index kept beside them. The world-definition side implements it over its own records.
class CatalogueDefinitionLookup {
public:
    virtual ~CatalogueDefinitionLookup() = default;

    // Visits the ids of the record index keys from (kind, all-zero id) to (kind, all-ones id) in index order, while
    // `visit` returns true.
    virtual void for_each_record_id_of_kind(std::uint8_t kind,
                                            const std::function<bool(const CatalogueDefinitionId&)>& visit) const = 0;
    // Whether a catalogue entry record has this id.
    virtual bool has_catalogue_entry(const CatalogueDefinitionId& id) const = 0;
    // The requirement kind of the unlock definition with this id (its first field; not limited to the named kinds),
    // or none when no unlock definition has it.
    virtual std::optional<std::uint8_t> unlock_requirement_kind(const CatalogueDefinitionId& id) const = 0;
    // The ids of the unlock definitions that name the catalogue entry, in index order; empty when none do.
    virtual std::span<const CatalogueDefinitionId> governing_unlocks(const CatalogueDefinitionId& entry) const = 0;
};

// True when the entry `entry_id` with catalogue ordinal `ordinal` is unlocked, or is not blocked by a profile-flag
// unlock and is allowed (not `restricted`, or on the allow-list) or governed by an always unlock.
bool catalogue_definition_availability(const CatalogueDefinitionLookup& lookup, std::uint64_t ordinal,
                                       const CatalogueDefinitionId& entry_id, bool restricted,
                                       const ScenarioContentAvailability* allow_list,
                                       const UnlockedCatalogueDefinitionSet& unlocked);

// The position of the catalogue entry among all catalogue entries in id order (the first is 0); none when no
// catalogue entry has the id or the position does not fit in 32 bits.
std::optional<std::uint32_t> catalogue_entry_ordinal_in_set(const CatalogueDefinitionLookup& lookup,
                                                            const CatalogueDefinitionId& entry_id);

// The availability of the catalogue entry with this id at its ordinal; false when no catalogue entry has the id.
bool catalogue_definition_availability_by_id(const CatalogueDefinitionLookup& lookup,
                                             const CatalogueDefinitionId& entry_id, bool restricted,
                                             const ScenarioContentAvailability* allow_list,
                                             const UnlockedCatalogueDefinitionSet& unlocked);

// Inserts `id` at its sorted place unless the list holds it.
void sorted_uuid_set_insert(ScenarioContentAvailability& allow_list, const CatalogueDefinitionId& id);

// An authored duration in ticks, at least 1: kind 0 is a tick count, kind 1 nanoseconds (rounded up to whole ticks
// at `simulation_rate` ticks per second), any other kind a draw of 25 to 54 seconds seeded by `seed_a`, `seed_b`.
std::uint64_t resolve_authored_spawn_duration(std::uint8_t kind, std::uint64_t value, std::uint16_t simulation_rate,
                                              std::uint64_t seed_a, std::uint64_t seed_b);

}  // namespace kelvane_zoo_state::progression
