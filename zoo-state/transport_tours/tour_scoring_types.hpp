// A tour rider's memory of the sights it has recently scored, so that one sight is not scored again while it is
// still remembered.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::transport_tours {

inline constexpr std::uint16_t kTourObservationSlots = 10;

struct TourObservationMemory {
    std::array<engine::Entity, kTourObservationSlots> entries{};
    std::uint8_t count = 0;
    std::uint8_t cursor = 0;
};

// Remembers `entity` under a limit of min(`limit`, 10) entries, overwriting the oldest when full. Callers without a
// tour limit pass 65535. False when the limit is 0 or the entity is already remembered.
bool remember_recent_entity(TourObservationMemory& memory, engine::Entity entity, std::uint16_t limit);

}  // namespace kelvane_zoo_state::transport_tours
