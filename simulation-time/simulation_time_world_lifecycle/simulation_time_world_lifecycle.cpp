#include "simulation-time/simulation_time_world_lifecycle/simulation_time_world_lifecycle.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/log/log.hpp"
#include "simulation-time/simulation_time_world_lifecycle/world_time_start_values.hpp"
#include "world-state/simulation_time/deterministic_random_stream.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"
#include "world-state/simulation_time/simulation_time_resource_removal.hpp"
#include "world-state/simulation_time/zoo_calendar_calculation.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

namespace {

using kelvane_game_assets::world_scenario::StartingZooCalendarDate;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::zoo_calendar_date_for_day;
using kelvane_world_state::simulation_time::zoo_calendar_text;
using kelvane_world_state::simulation_time::ZooCalendar;
using kelvane_world_state::simulation_time::ZooClock;
using kelvane_world_state::simulation_time::ZooSeed;

std::string id_text(const std::array<std::uint8_t, 16>& id) {
    return fmt::format("{:02x}", fmt::join(id, ""));
}

ZooCalendar imported_date(const StartingZooCalendarDate& date) {
    return ZooCalendar{date.year, date.month, date.day};
}

// The start shared by both systems: wait for the definitions, follow the world's rate, and insert the four resources
// for the first selected world whose start record fits.
void start_world_simulation_time(WorldIdentities& worlds, ScenarioDocuments& scenarios,
                                 ReadySimulationTiming& definitions,
                                 engine::OptRes<simulation_speed_override::SimulationSpeedOverride>& speed_override,
                                 engine::ResMut<engine::Time<engine::Fixed>>& fixed,
                                 engine::ResMut<engine::Time<engine::Virtual>>& virt, engine::Commands& commands,
                                 WorldTimeStartReports& reports) {
    const bool world_selected = !worlds.is_empty();
    const SimulationTimingDefinition* timing = definitions.timing();
    if (!timing) {
        if (world_selected)
            engine::log::warn(kLogTarget,
                              "world time initialization is waiting for the authoritative definitions asset",
                              {{"loaded", definitions.loaded_documents()}});
        return;
    }
    const float multiplier = speed_override ? speed_override->multiplier : 1.0f;
    if (auto valid = validate_simulation_timing(*timing, multiplier); !valid) {
        if (world_selected && reports.unusable_timing != valid.error()) {
            reports.unusable_timing = valid.error();
            engine::log::error(kLogTarget, "world simulation timing is unusable; the zoo clock cannot start",
                               {{"reason", simulation_timing_error_text(valid.error())}});
        }
        return;
    }
    reports.unusable_timing.reset();

    const double rate = timing->fixed_rate_hz;
    fixed.write().set_timestep(duration_from_seconds(1.0 / rate));
    virt.write().set_max_delta(duration_from_seconds(2.0 / rate));

    for (auto [root, identity] : worlds) {
        const auto* record = find_starting_zoo_time_record(*scenarios, identity.start);
        if (!record) {
            engine::log::warn(kLogTarget, "selected world has no starting-zoo time record",
                              {{"start", id_text(identity.start)}, {"loaded", scenarios->size()}});
            continue;
        }
        const ZooCalendar calculated = zoo_calendar_date_for_day(timing->calendar, record->absolute_day);
        const ZooCalendar imported = imported_date(record->imported_calendar);
        if (calculated != imported) {
            engine::log::warn(kLogTarget, "starting-zoo calendar does not match the native calendar policy",
                              {{"start", id_text(identity.start)},
                               {"calculated_calendar", zoo_calendar_text(calculated)},
                               {"imported_calendar", zoo_calendar_text(imported)},
                               {"absolute_day", record->absolute_day}});
            continue;
        }
        const std::uint64_t seed =
            record->seed ? *record->seed : zoo_seed_from_identity(identity.requested, identity.profile);
        commands.insert_resource(
            ZooClock{record->elapsed_ticks, record->absolute_day,
                     static_cast<std::uint32_t>(record->elapsed_ticks % timing->ticks_per_zoo_day)});
        commands.insert_resource(calculated);
        commands.insert_resource(SimulationControl{false, std::nullopt, 0});
        commands.insert_resource(ZooSeed{seed});
        return;
    }
}

}  // namespace

void initialize_world_simulation_time(WorldIdentities worlds, engine::OptRes<ZooClock> clock,
                                      ScenarioDocuments scenarios, ReadySimulationTiming definitions,
                                      engine::OptRes<simulation_speed_override::SimulationSpeedOverride> speed_override,
                                      engine::ResMut<engine::Time<engine::Fixed>> fixed,
                                      engine::ResMut<engine::Time<engine::Virtual>> virt, engine::Commands commands,
                                      engine::Local<WorldTimeStartReports> reports) {
    if (clock)
        return;
    start_world_simulation_time(worlds, scenarios, definitions, speed_override, fixed, virt, commands, *reports);
}

void initialize_late_world_simulation_time(
    WorldIdentities worlds, engine::OptRes<ZooClock> clock, ScenarioDocuments scenarios,
    ReadySimulationTiming definitions,
    engine::OptRes<simulation_speed_override::SimulationSpeedOverride> speed_override,
    engine::ResMut<engine::Time<engine::Fixed>> fixed, engine::ResMut<engine::Time<engine::Virtual>> virt,
    engine::Commands commands, engine::Local<WorldTimeStartReports> reports) {
    if (clock)
        return;
    for (auto [root, identity] : worlds) {
        if (reports->late_world != root) {
            engine::log::error(kLogTarget,
                               "zoo entered the game before its simulation time was initialized; the clock starts "
                               "once the world definitions are ready");
            reports->late_world = root;
        }
        break;
    }
    start_world_simulation_time(worlds, scenarios, definitions, speed_override, fixed, virt, commands, *reports);
}

void remove_simulation_time_resources(engine::Commands commands) {
    kelvane_world_state::simulation_time::queue_remove_simulation_time_resources(commands);
}

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
