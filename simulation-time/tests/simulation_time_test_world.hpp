// A small world for the simulation-time tests: a headless app with the game phase, the program set chains and the
// sets the simulation time orders against, a synthetic active world-definition set holding one simulation timing,
// scenario documents with starting-zoo time records, and a selected world root.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-assets/world_scenario/world_scenario_document_asset_types.hpp"
#include "testing/harness/headless_app.hpp"
#include "world-state/world_spawn/selected_world_identity.hpp"

namespace kelvane_simulation_time::testing {

using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_game_assets::world_definitions::CalendarLeapPolicy;
using kelvane_game_assets::world_definitions::NativeCalendarPolicy;
using kelvane_game_assets::world_definitions::SimulationTimingDefinition;
using kelvane_game_assets::world_definitions::SpeedMultiplier;
using kelvane_game_assets::world_definitions::WorldDefinitionAsset;
using kelvane_game_assets::world_definitions::WorldDefinitions;
using kelvane_game_assets::world_scenario::StartingZooTimeRecord;
using kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset;
using Id = std::array<std::uint8_t, 16>;

inline constexpr std::array<std::uint8_t, 12> kGregorianMonths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

inline Id id_of(std::uint8_t first) {
    Id id{};
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<std::uint8_t>(first + i);
    return id;
}

// A timing of `rate` steps per second and `ticks_per_day` ticks, on the Gregorian calendar from 2001-01-01 unless
// changed, with the speeds 1/1, 2/1 and 3/1.
inline SimulationTimingDefinition timing(std::uint16_t rate, std::uint32_t ticks_per_day) {
    SimulationTimingDefinition t;
    t.fixed_rate_hz = rate;
    t.ticks_per_zoo_day = ticks_per_day;
    t.calendar = NativeCalendarPolicy{kGregorianMonths, 2001, 1, 1, CalendarLeapPolicy::Gregorian};
    t.speed_multipliers = {SpeedMultiplier{1, 1}, SpeedMultiplier{2, 1}, SpeedMultiplier{3, 1}};
    return t;
}

// What the simulation time needs from the rest of the game, on an app with the asset plugin and the game phase:
// the set chains it orders against (as the application builder and the interface, shell and world spawn plugins
// configure them), the scenario documents, and the localisation and action resources its systems read.
void add_simulation_time_neighbours(engine::App& app);

// Spawns a world root selecting `start` of `requested` for `profile`.
engine::Entity spawn_selected_world(engine::World& world, const Id& start, const Id& requested = id_of(100),
                                    const Id& profile = id_of(200));

class SimulationTimeWorld {
public:
    SimulationTimeWorld();

    engine::App& app() { return h.app(); }
    engine::World& world() { return h.world(); }
    void update(std::uint32_t count = 1) { h.update(count); }

    // Makes a one-document active set carrying `t` ready (or replaces its timing); `std::nullopt` lends no view.
    void set_timing(std::optional<SimulationTimingDefinition> t);
    // Adds a scenario document holding these starting-zoo time records.
    void add_scenario(std::vector<StartingZooTimeRecord> records);
    // Spawns a world root selecting `start` of `requested` for `profile`.
    engine::Entity select_world(const Id& start, const Id& requested = id_of(100), const Id& profile = id_of(200));
    // Requests the phase and runs the update that applies it.
    void enter(GamePhase phase);

    kelvane_testing::harness::HeadlessApp h;

private:
    engine::Handle<WorldDefinitionAsset> document_;
    std::vector<engine::Handle<WorldScenarioDocumentAsset>> scenarios_;
};

}  // namespace kelvane_simulation_time::testing

namespace kelvane_simulation_time::testing {

// Every message of type M read by a system in Last, oldest first.
template <class M>
struct Collected {
    std::vector<M> items;
};

template <class M>
void collect_messages(engine::App& app) {
    app.init_resource<Collected<M>>();
    app.add_systems(engine::Last, [](engine::MessageReader<M> reader, engine::ResMut<Collected<M>> out) {
        for (const M& m : reader.read())
            out.write().items.push_back(m);
    });
}

template <class M>
std::vector<M>& collected(engine::World& world) {
    return world.resource<Collected<M>>().items;
}

template <class M>
void send(engine::World& world, M message) {
    world.resource<engine::Messages<M>>().write(std::move(message));
}

}  // namespace kelvane_simulation_time::testing
