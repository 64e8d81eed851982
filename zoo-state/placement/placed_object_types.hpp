// Components of placed objects.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace kelvane_zoo_state::placement {

// An entrance point of a placeable object as its definition stores it.
struct PackedAuthoredEntrance {
    std::array<std::int16_t, 3> position_cm{};
    std::array<std::int16_t, 3> direction{};  // each component scaled by 32767
    std::uint8_t purpose = 0;
};

// Component of an entrance child entity of a placed object.
struct PlacedObjectAuthoredEntrance {
    glm::vec3 position{0.0f};   // metres
    glm::vec3 direction{0.0f};  // unit length, or all zero
    std::uint8_t purpose = 0;

    friend bool operator==(const PlacedObjectAuthoredEntrance&, const PlacedObjectAuthoredEntrance&) = default;
};

// Component of a placed object: the placement grid cells (x, z) it covers, as written into the occupancy index.
struct PlacedObjectFootprintOccupancy {
    std::vector<std::array<std::int32_t, 2>> cells;
};

}  // namespace kelvane_zoo_state::placement
