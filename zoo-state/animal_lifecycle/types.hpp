// Identity of an animal.
#pragma once

#include <array>
#include <cstdint>

namespace kelvane_zoo_state::animal_lifecycle {

// Component of an animal: the 128-bit id of its species variant.
struct AnimalVariant {
    std::array<std::uint8_t, 16> id{};
};

}  // namespace kelvane_zoo_state::animal_lifecycle
