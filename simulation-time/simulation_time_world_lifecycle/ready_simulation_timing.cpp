#include "simulation-time/simulation_time_world_lifecycle/ready_simulation_timing.hpp"

#include <cmath>

#include "simulation-time/simulation_time_world_lifecycle/world_time_start_values.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

std::string_view simulation_timing_error_text(SimulationTimingError error) {
    switch (error) {
        case SimulationTimingError::ZeroSimulationRate:
            return "simulation rate is zero";
        case SimulationTimingError::ZeroTicksPerDay:
            return "ticks per zoo day is zero";
        case SimulationTimingError::ZeroMonthLength:
            return "a calendar month has zero days";
        case SimulationTimingError::NoSpeedMultipliers:
            return "simulation timing contains no speed multipliers";
        case SimulationTimingError::ZeroSpeedDenominator:
            return "a speed multiplier has a zero denominator";
        case SimulationTimingError::SpeedOverflow:
            return "a speed multiplier overflows under the speed override";
    }
    return "unknown simulation timing error";
}

bool speed_fits_virtual_clock(double speed, engine::Duration largest_step) {
    // The engine turns each frame's step times the speed into whole nanoseconds of a signed 64-bit count.
    return std::isfinite(speed) && speed * static_cast<double>(largest_step.count()) < 0x1p63;
}

tl::expected<void, SimulationTimingError> validate_simulation_timing(const SimulationTimingDefinition& timing,
                                                                     float speed_multiplier) {
    if (timing.fixed_rate_hz == 0)
        return tl::unexpected(SimulationTimingError::ZeroSimulationRate);
    if (timing.ticks_per_zoo_day == 0)
        return tl::unexpected(SimulationTimingError::ZeroTicksPerDay);
    for (std::uint8_t length : timing.calendar.month_lengths)
        if (length == 0)
            return tl::unexpected(SimulationTimingError::ZeroMonthLength);
    if (timing.speed_multipliers.empty())
        return tl::unexpected(SimulationTimingError::NoSpeedMultipliers);
    const engine::Duration largest_step = duration_from_seconds(2.0 / timing.fixed_rate_hz);
    for (const auto& speed : timing.speed_multipliers) {
        if (speed.denominator == 0)
            return tl::unexpected(SimulationTimingError::ZeroSpeedDenominator);
        const float value =
            static_cast<float>(speed.numerator) / static_cast<float>(speed.denominator) * speed_multiplier;
        if (!std::isfinite(value) || !speed_fits_virtual_clock(value, largest_step))
            return tl::unexpected(SimulationTimingError::SpeedOverflow);
    }
    return {};
}

const SimulationTimingDefinition* ReadySimulationTiming::timing() {
    auto view = kelvane_game_assets::world_definitions::borrow_ready_world_definitions(*get<0>(), *get<1>());
    if (!view)
        return nullptr;
    return &kelvane_game_assets::world_definitions::expect_simulation_timing_definition(*view);
}

std::size_t ReadySimulationTiming::loaded_documents() {
    return get<1>()->size();
}

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
