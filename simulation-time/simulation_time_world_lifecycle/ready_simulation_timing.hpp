// The world's simulation timing as every simulation-time system reads it: through the ready world-definition view,
// absent while the definitions are being refreshed, and checked so that no value of it can stop the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <tl/expected.hpp>

#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

using kelvane_game_assets::world_definitions::SimulationTimingDefinition;

// Why a simulation timing cannot drive the clock.
enum class SimulationTimingError : std::uint8_t {
    ZeroSimulationRate,
    ZeroTicksPerDay,
    ZeroMonthLength,
    NoSpeedMultipliers,
    ZeroSpeedDenominator,
    SpeedOverflow,
};

std::string_view simulation_timing_error_text(SimulationTimingError error);

// Whether the engine's virtual clock can run at `speed` when a frame adds at most `largest_step` of real time: the
// scaled step must stay within the clock's nanosecond range.
bool speed_fits_virtual_clock(double speed, engine::Duration largest_step);

// Checks what the clock divides by or scales with: the rate, the ticks per day, every month length, and every
// speed multiplier's denominator and its speed under `speed_multiplier` (which must stay a finite float and fit the
// virtual clock over the largest step of the rate).
tl::expected<void, SimulationTimingError> validate_simulation_timing(const SimulationTimingDefinition& timing,
                                                                     float speed_multiplier);

struct ReadySimulationTiming
    : engine::ParamBundle<engine::Res<kelvane_game_assets::world_definitions::WorldDefinitions>,
                          engine::Res<engine::Assets<kelvane_game_assets::world_definitions::WorldDefinitionAsset>>> {
    using ParamBundle::ParamBundle;

    // The timing of the ready view; null while no view is lent.
    const SimulationTimingDefinition* timing();
    // How many world-definition documents the asset collection holds.
    std::size_t loaded_documents();
};

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
