// The simulation-control resource: whether the simulation runs, a pause held on the player's behalf and the
// chosen speed. Exists only while a world's simulation time is set up.
#pragma once

#include <cstdint>
#include <optional>

namespace kelvane_world_state::simulation_time {

struct SimulationControl {
    // The effective pause: while true the fixed-step simulation does not advance.
    bool paused = false;
    // While a temporary interface pause holds the simulation: the player's own pause choice; empty otherwise.
    std::optional<bool> player_paused_while_held;
    // Index into the speed multipliers of the world's simulation timing.
    std::uint8_t speed_index = 0;

    friend bool operator==(const SimulationControl&, const SimulationControl&) = default;
};

}  // namespace kelvane_world_state::simulation_time
