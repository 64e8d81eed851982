// The first stages of a world load in the frame's update, chained in this order by the world spawn plugin: the
// request is accepted, the simulation clock is set up, the terrain is hydrated.
#pragma once

#include <cstdint>

namespace kelvane_world_state::world_spawn {

enum class WorldLoadStageSet : std::uint8_t { Accept, InitializeClock, HydrateTerrain };

}  // namespace kelvane_world_state::world_spawn
