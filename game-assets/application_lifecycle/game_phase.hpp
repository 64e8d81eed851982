// The application's one state machine: which top-level stage the game is in. It changes only through requests,
// which the engine's transition step applies once per frame; subsystems hang work on entering and leaving a phase.
// The phase is reflected as a field-less enumeration (engine/reflect): built from and applied by variant name.
#pragma once

#include <cstdint>

#include "engine/app/app.hpp"

namespace kelvane_game_assets::application_lifecycle {

enum class GamePhase : std::uint8_t {
    Boot,          // start-up splash; the initial phase
    MainMenu,      // main menu
    MapSelection,  // choosing a world for the chosen session mode
    Loading,       // a world, or a saved zoo, is being loaded
    InGame,        // a loaded zoo runs
};

// Registers the phase with the engine's state facility (current value Boot, an empty request slot, the transition
// records and the transition step) and with the reflection registry. Needs the engine's states plugin;
// registering before it stops the program.
void register_game_phase(engine::App& app);

}  // namespace kelvane_game_assets::application_lifecycle
