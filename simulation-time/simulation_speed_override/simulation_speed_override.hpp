// A developer's override of the simulation speed: KELVANE_SIMULATION_SPEED_MULTIPLIER, read once when the plugin is
// built, multiplies every authored speed.
#pragma once

#include <optional>
#include <string_view>

namespace kelvane_simulation_time::simulation_speed_override {

inline constexpr std::string_view kLogTarget = "kelvane_simulation_time::simulation_speed_override";
inline constexpr const char* kSpeedMultiplierVariable = "KELVANE_SIMULATION_SPEED_MULTIPLIER";

struct SimulationSpeedOverride {
    // Finite and greater than zero.
    float multiplier = 1.0f;
};

// The override that the variable's raw value asks for (none: the variable is unset). Unset or not UTF-8 gives 1
// silently; a valid number is logged at info; any other text gives 1 with a warning naming it.
SimulationSpeedOverride simulation_speed_override_from_value(std::optional<std::string_view> value);

// Reads the variable from the environment.
SimulationSpeedOverride read_simulation_speed_override();

}  // namespace kelvane_simulation_time::simulation_speed_override
