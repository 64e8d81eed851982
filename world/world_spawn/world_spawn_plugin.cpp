#include "world/world_spawn/world_spawn_plugin.hpp"

#include "world-state/world_spawn/world_load_stage_set.hpp"

namespace kelvane_world::world_spawn {

using kelvane_world_state::world_spawn::WorldLoadStageSet;

void WorldSpawnPlugin::build(engine::App& app) {
    app.configure_sets(engine::Update, engine::sets(WorldLoadStageSet::Accept, WorldLoadStageSet::InitializeClock,
                                                    WorldLoadStageSet::HydrateTerrain)
                                           .chain());
}

}  // namespace kelvane_world::world_spawn
