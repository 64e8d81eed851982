#include "zoo-state/guests/guest_simulation_calculations.hpp"

#include <algorithm>
#include <cstddef>

namespace kelvane_zoo_state::guests {

void remember_guest_observation(GuestMemories& memories, const GuestMemory& observation, bool replace_lowest) {
    if (memories.capacity == 0) {
        memories.count = 0;
        memories.cursor = 0;
        return;
    }
    const std::uint32_t limit = std::min<std::uint32_t>(memories.capacity, kGuestMemorySlots);
    // A count above the array (never produced here) is read as a full array.
    const std::uint32_t valid = std::min<std::uint32_t>(memories.count, kGuestMemorySlots);
    for (std::uint32_t i = 0; i < valid; ++i) {
        GuestMemory& entry = memories.entries[i];
        if (entry.subject == observation.subject && entry.kind == observation.kind) {
            entry = observation;
            return;
        }
    }
    if (memories.count < limit) {
        memories.entries[memories.count] = observation;
        ++memories.count;
        memories.cursor = static_cast<std::uint16_t>(memories.count % limit);
        return;
    }
    std::uint32_t index = memories.cursor % limit;
    if (replace_lowest) {
        const auto magnitude = [](std::int16_t v) {
            return static_cast<std::uint16_t>(v < 0 ? -static_cast<std::int32_t>(v) : v);
        };
        index = 0;
        for (std::uint32_t i = 1; i < valid; ++i)
            if (magnitude(memories.entries[i].value) < magnitude(memories.entries[index].value))
                index = i;
    }
    memories.entries[index] = observation;
    memories.cursor = static_cast<std::uint16_t>((index + 1) % limit);
}

}  // namespace kelvane_zoo_state::guests
