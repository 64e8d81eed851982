#include "zoo-state/transport_tours/tour_scoring_types.hpp"

#include <algorithm>

namespace kelvane_zoo_state::transport_tours {

bool remember_recent_entity(TourObservationMemory& memory, engine::Entity entity, std::uint16_t limit) {
    if (limit == 0)
        return false;
    const std::uint8_t bound = static_cast<std::uint8_t>(std::min(limit, kTourObservationSlots));
    const std::uint8_t valid = std::min(bound, memory.count);
    for (std::uint8_t i = 0; i < valid; ++i)
        if (memory.entries[i] == entity)
            return false;
    if (memory.count < bound) {
        memory.entries[memory.count] = entity;
        ++memory.count;
        return true;
    }
    // Full, or holding more than a lowered limit allows: shrink to the limit and overwrite the oldest.
    memory.count = bound;
    const std::uint8_t index = memory.cursor % bound;
    memory.entries[index] = entity;
    memory.cursor = index + 1 == bound ? 0 : static_cast<std::uint8_t>(index + 1);
    return true;
}

}  // namespace kelvane_zoo_state::transport_tours
