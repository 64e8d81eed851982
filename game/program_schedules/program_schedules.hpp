// The program-wide ordering of work: the per-frame and per-fixed-step chains of system sets, the run condition that
// lets the simulation chain run only in a running, unpaused zoo, and the single-threaded executors of the gameplay
// schedules.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/system.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_game::program_schedules {

// True when SimulationControl exists and its paused flag is clear.
bool simulation_not_paused(engine::OptRes<kelvane_world_state::simulation_time::SimulationControl> control);

// Chains FramePhaseSet in Update and SimulationStepSet in FixedUpdate; the simulation chain as a whole runs only
// while GamePhase is InGame and the simulation is not paused. Called once, after GamePhase is registered and
// before any plugin that places systems in these sets.
void configure_program_system_sets(engine::App& app);

// Gives the frame and fixed-step schedules of the main world, and the render world's schedules, single-threaded
// executors; the render world's extract schedule keeps its commands pending. Called once, right before running;
// a missing render world stops the program.
void install_single_threaded_executors(engine::App& app);

}  // namespace kelvane_game::program_schedules
