// What the current scenario lets the player buy or research.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelvane_zoo_state::progression {

// Resource: the scenario's allow-list of catalogue entry ids, sorted ascending by their 16 bytes compared as
// unsigned numbers from the first, without duplicates.
struct ScenarioContentAvailability {
    std::vector<std::array<std::uint8_t, 16>> allowed;
};

}  // namespace kelvane_zoo_state::progression
