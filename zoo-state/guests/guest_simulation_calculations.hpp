// A guest's bounded memory of recent observations: a fixed array of ten entries, of which the guest definition lets
// the guest keep at most `capacity`.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::guests {

inline constexpr std::uint16_t kGuestMemorySlots = 10;

struct GuestMemory {
    engine::Entity subject;
    std::uint64_t stamp = 0;  // kept by the guest systems; a new observation carries 0
    std::int16_t value = 0;   // the remembered effect, e.g. a satisfaction or education change
    std::uint8_t kind = 0;

    friend bool operator==(const GuestMemory&, const GuestMemory&) = default;
};

// How a full memory chooses the entry to overwrite ("memoryReplacement" of the guest definition).
enum class GuestMemoryReplacement : std::uint8_t { Oldest, LowestAbsoluteValue };

struct GuestMemories {
    std::uint32_t count = 0;  // valid entries, from index 0
    std::array<GuestMemory, kGuestMemorySlots> entries{};
    std::uint16_t capacity = 0;  // the effective limit is min(capacity, kGuestMemorySlots)
    std::uint16_t cursor = 0;    // next entry to overwrite under the oldest-first policy
};

// Stores `observation`: in place of an entry with the same subject and kind, else in a free slot, else over the
// oldest entry or (with `replace_lowest`) the one with the smallest absolute value. A capacity of 0 forgets all.
void remember_guest_observation(GuestMemories& memories, const GuestMemory& observation, bool replace_lowest);

}  // namespace kelvane_zoo_state::guests
