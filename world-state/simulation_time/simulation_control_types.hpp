// The simulation-control resource (whether the simulation runs, a pause held on the player's behalf and the chosen
// speed), the requests that change it, the message that announces a change, and the interface markers tied to the
// pause. The resource exists only while a world's simulation time is set up.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ecs/system.hpp"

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

// Asks for the speed multiplier at this index; an index past the world's speed table is ignored.
struct SetSimulationSpeed {
    std::uint8_t speed_index = 0;
};

// Asks to resume, pause or flip the player's pause.
enum class SimulationPauseRequest : std::uint8_t { Resume = 0, Pause = 1, Toggle = 2 };

// The control's values after a change of its pause or speed.
struct SimulationControlChanged {
    bool paused = false;
    std::uint8_t speed_index = 0;

    friend bool operator==(const SimulationControlChanged&, const SimulationControlChanged&) = default;
};

// On an interface node: while true and the node is shown, the simulation is held paused.
struct AuthoredUiTemporarySimulationPause {
    bool value = false;
};

// On an interface node that is shown only while the simulation is paused.
struct UiSimulationPausedVisibility {};

// Run condition: SimulationControl exists and is not paused.
bool simulation_is_running(engine::OptRes<SimulationControl> control);

}  // namespace kelvane_world_state::simulation_time
