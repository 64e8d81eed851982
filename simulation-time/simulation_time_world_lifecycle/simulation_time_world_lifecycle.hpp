// A world's simulation time from its load to its end: the clock, calendar, control and seed are inserted once the
// world definitions are ready and the selected start's time record agrees with the calendar policy, the engine's
// fixed step follows the world's rate, and all four go when the game leaves the in-game phase.
#pragma once

#include <optional>
#include <string_view>

#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "game-assets/world_scenario/world_scenario_document_asset_types.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_world_lifecycle/ready_simulation_timing.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"
#include "world-state/world_spawn/selected_world_identity.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

inline constexpr std::string_view kLogTarget = "kelvane_simulation_time::simulation_time_world_lifecycle";

// What a start system has reported, so that a lasting condition is logged once rather than every frame.
struct WorldTimeStartReports {
    std::optional<SimulationTimingError> unusable_timing;
    std::optional<engine::Entity> late_world;
};

using WorldIdentities = engine::Query<engine::Entity, const kelvane_world_state::world_spawn::SelectedWorldIdentity&>;
using ScenarioDocuments = engine::Res<engine::Assets<kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset>>;

// Runs each frame while a world loads: once the definitions are ready and the selected start's time record agrees
// with the calendar policy, sets the engine's fixed step for the world's rate and inserts the clock, calendar,
// control and seed together.
void initialize_world_simulation_time(WorldIdentities worlds,
                                      engine::OptRes<kelvane_world_state::simulation_time::ZooClock> clock,
                                      ScenarioDocuments scenarios, ReadySimulationTiming definitions,
                                      engine::OptRes<simulation_speed_override::SimulationSpeedOverride> speed_override,
                                      engine::ResMut<engine::Time<engine::Fixed>> fixed,
                                      engine::ResMut<engine::Time<engine::Virtual>> virt, engine::Commands commands,
                                      engine::Local<WorldTimeStartReports> reports);

// The same start for a zoo that reached the game before its clock existed (the fixed-step simulation would stand
// still unnoticed): reported once per world, then started as soon as the definitions allow.
void initialize_late_world_simulation_time(
    WorldIdentities worlds, engine::OptRes<kelvane_world_state::simulation_time::ZooClock> clock,
    ScenarioDocuments scenarios, ReadySimulationTiming definitions,
    engine::OptRes<simulation_speed_override::SimulationSpeedOverride> speed_override,
    engine::ResMut<engine::Time<engine::Fixed>> fixed, engine::ResMut<engine::Time<engine::Virtual>> virt,
    engine::Commands commands, engine::Local<WorldTimeStartReports> reports);

// Queues the removal of the clock, calendar, control and seed; the engine's clock steps stay as they are.
void remove_simulation_time_resources(engine::Commands commands);

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
