// Which world a loaded zoo is: carried by the world root from the acceptance of its load (or the restore of a saved
// zoo). Ids are the 16-byte asset ids of the requested world, the scenario whose map is loaded, the start record
// used and the player's profile.
#pragma once

#include <array>
#include <cstdint>

namespace kelvane_world_state::world_spawn {

enum class WorldSessionMode : std::uint8_t { Freeform = 0, Challenge = 1, Campaign = 2 };

struct SelectedWorldIdentity {
    std::array<std::uint8_t, 16> requested{};
    std::array<std::uint8_t, 16> map{};
    std::array<std::uint8_t, 16> start{};
    WorldSessionMode mode = WorldSessionMode::Freeform;
    std::array<std::uint8_t, 16> profile{};

    friend bool operator==(const SelectedWorldIdentity&, const SelectedWorldIdentity&) = default;
};

}  // namespace kelvane_world_state::world_spawn
