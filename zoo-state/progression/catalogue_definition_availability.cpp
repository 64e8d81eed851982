#include "zoo-state/progression/catalogue_definition_availability.hpp"

#include <algorithm>
#include <bit>

#include "zoo-state/hashing/mix64.hpp"

namespace kelvane_zoo_state::progression {
namespace {

constexpr std::uint64_t kSplitMix64Increment = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kPcg32Multiplier = 6364136223846793005ULL;

bool allow_list_holds(const ScenarioContentAvailability& allow_list, const CatalogueDefinitionId& id) {
    return std::binary_search(allow_list.allowed.begin(), allow_list.allowed.end(), id);
}

// Walks the catalogue entries in id order and calls `found` with the ordinal of the one whose id is `entry_id`.
template <class Found>
void find_catalogue_entry_ordinal(const CatalogueDefinitionLookup& lookup, const CatalogueDefinitionId& entry_id,
                                  Found&& found) {
    std::uint64_t ordinal = 0;
    lookup.for_each_record_id_of_kind(kCatalogueEntryRecordKind, [&](const CatalogueDefinitionId& id) {
        if (!lookup.has_catalogue_entry(id))
            return true;
        if (id == entry_id) {
            found(ordinal);
            return false;
        }
        ++ordinal;
        return true;
    });
}

}  // namespace

bool catalogue_definition_availability(const CatalogueDefinitionLookup& lookup, std::uint64_t ordinal,
                                       const CatalogueDefinitionId& entry_id, bool restricted,
                                       const ScenarioContentAvailability* allow_list,
                                       const UnlockedCatalogueDefinitionSet& unlocked) {
    if (unlocked.contains(ordinal))
        return true;
    const bool allowed = !restricted || (allow_list != nullptr && allow_list_holds(*allow_list, entry_id));

    bool always = false;
    bool blocked = false;
    for (const CatalogueDefinitionId& unlock : lookup.governing_unlocks(entry_id)) {
        const auto kind = lookup.unlock_requirement_kind(unlock);
        if (!kind)
            continue;
        if (*kind == static_cast<std::uint8_t>(UnlockRequirementKind::Always))
            always = true;
        else if (*kind == static_cast<std::uint8_t>(UnlockRequirementKind::ProfileFlag))
            blocked = true;
    }
    return !blocked && (allowed || always);
}

std::optional<std::uint32_t> catalogue_entry_ordinal_in_set(const CatalogueDefinitionLookup& lookup,
                                                            const CatalogueDefinitionId& entry_id) {
    std::optional<std::uint32_t> result;
    find_catalogue_entry_ordinal(lookup, entry_id, [&](std::uint64_t ordinal) {
        if (ordinal <= UINT32_MAX)
            result = static_cast<std::uint32_t>(ordinal);
    });
    return result;
}

bool catalogue_definition_availability_by_id(const CatalogueDefinitionLookup& lookup,
                                             const CatalogueDefinitionId& entry_id, bool restricted,
                                             const ScenarioContentAvailability* allow_list,
                                             const UnlockedCatalogueDefinitionSet& unlocked) {
    bool available = false;
    find_catalogue_entry_ordinal(lookup, entry_id, [&](std::uint64_t ordinal) {
        available = catalogue_definition_availability(lookup, ordinal, entry_id, restricted, allow_list, unlocked);
    });
    return available;
}

void sorted_uuid_set_insert(ScenarioContentAvailability& allow_list, const CatalogueDefinitionId& id) {
    auto place = std::lower_bound(allow_list.allowed.begin(), allow_list.allowed.end(), id);
    if (place != allow_list.allowed.end() && *place == id)
        return;
    allow_list.allowed.insert(place, id);
}

std::uint64_t resolve_authored_spawn_duration(std::uint8_t kind, std::uint64_t value, std::uint16_t simulation_rate,
                                              std::uint64_t seed_a, std::uint64_t seed_b) {
    std::uint64_t ticks = 0;
    if (kind == 0) {
        ticks = value;
    } else if (kind == 1) {
        // ceil(value x rate / 10^9) without a 128-bit product: whole seconds and the rest separately. Neither part
        // overflows, as the rate is below 2^16.
        constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000U;
        const std::uint64_t seconds = value / kNanosecondsPerSecond;
        const std::uint64_t rest = value % kNanosecondsPerSecond;
        ticks =
            seconds * simulation_rate + (rest * simulation_rate + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond;
    } else {
        // One PCG32 step of a generator seeded from the two seeds, reduced to 25..54 seconds.
        using hashing::mix64;
        const std::uint64_t s1 = mix64((std::rotl(seed_b, 23) ^ seed_a) + kSplitMix64Increment);
        const std::uint64_t s2 = mix64((std::rotl(seed_a, 47) ^ seed_b ^ 12U) + kSplitMix64Increment);
        const std::uint64_t inc = s2 | 1U;
        const std::uint64_t state = (s1 + inc) * kPcg32Multiplier + inc;
        const auto xorshifted = static_cast<std::uint32_t>(((state >> 18U) ^ state) >> 27U);
        const auto out = std::rotr(xorshifted, static_cast<int>(state >> 59U));
        ticks = (25U + out % 30U) * std::uint64_t{simulation_rate};
    }
    return ticks == 0 ? 1 : ticks;
}

}  // namespace kelvane_zoo_state::progression
