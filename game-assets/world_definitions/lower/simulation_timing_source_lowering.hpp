// The simulation timing of a world definition: the fixed step rate, ticks per zoo day, calendar and speed table,
// lowered from the classic time keeper (three timed events and a time scale) or from the authored timing form
// (every value written out). Pure; any task.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// A classic timed event, read from "TQTIME_HEARTBEAT", "TQTIME_SIMTICK" and "TQTIME_SLOWTICK".
enum class TimeKeeperEvent : std::uint8_t { Heartbeat, SimulationTick, SlowTick };

// Why a classic time-keeper policy is rejected; shown by its name.
enum class TimeKeeperPolicyError : std::uint8_t {
    MissingHeartbeat,
    MissingSimulationTick,
    MissingSlowTick,
    DuplicateEvent,
    InvalidInterval,
    InvalidTimeScale,
    UnrepresentableFixedRate,
    UnrepresentableZooDay,
};

std::string_view time_keeper_policy_error_name(TimeKeeperPolicyError error);

struct DerivedTimeKeeperRates {
    std::uint16_t fixed_rate_hz = 0;
    std::uint32_t ticks_per_zoo_day = 0;

    friend bool operator==(const DerivedTimeKeeperRates&, const DerivedTimeKeeperRates&) = default;
};

// Each event kind exactly once, every interval (seconds) positive, finite and at least one nanosecond, the time
// scale positive and finite; the rate is round(1 / simulation tick) and a zoo day round(86400 / (simulation tick
// times scale)), halves away from zero, each within its stored width and at least 1.
tl::expected<DerivedTimeKeeperRates, TimeKeeperPolicyError> validate_time_keeper_policy(
    std::span<const std::pair<TimeKeeperEvent, double>> events, float time_scale);

// Twelve u8 lengths separated by ASCII white space, "," or ";": "invalid monthLengths: {piece}" for a piece that is
// no u8, then "monthLengths needs 12 entries, found {count}".
tl::expected<std::array<std::uint8_t, 12>, WorldDefinitionLoweringError> parse_month_lengths(
    std::string_view text, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// The classic form for the definition type "tqtimekeeper", the authored form otherwise. The authored form refuses
// what the simulation clock cannot run on, with the clock's own words: a zero rate, zero ticks per zoo day, a month
// of zero days, a speed with a zero denominator.
tl::expected<SimulationTimingDefinition, WorldDefinitionLoweringError> lower_simulation_timing(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
