// Identity of a guest.
#pragma once

#include <array>
#include <cstdint>

namespace kelvane_zoo_state::guests {

// Component of a guest: the 128-bit id of the guest definition it was spawned from.
struct GuestArchetype {
    std::array<std::uint8_t, 16> id{};
};

}  // namespace kelvane_zoo_state::guests
