// The values a world's simulation time starts from: the engine clock steps for the world's simulation rate, the
// starting zoo's time record for the selected start, and the seed derived from the selected world and profile.
#pragma once

#include <array>
#include <cstdint>

#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/world_scenario/world_scenario_document_asset_types.hpp"

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

// `seconds` as whole nanoseconds, the nearest to its exact binary value (a tie goes to the even one). `seconds`
// is positive, finite and below 2^53.
engine::Duration duration_from_seconds(double seconds);

// The first record for `start` in the collection's order (slots first, then UUIDs), each document's records in
// order; nullptr when none.
const kelvane_game_assets::world_scenario::StartingZooTimeRecord* find_starting_zoo_time_record(
    const engine::Assets<kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset>& documents,
    const std::array<std::uint8_t, 16>& start);

// The seed of a world started without one: it depends only on the requested world and the profile, so the same
// world started by the same profile always draws the same.
std::uint64_t zoo_seed_from_identity(const std::array<std::uint8_t, 16>& requested,
                                     const std::array<std::uint8_t, 16>& profile);

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
