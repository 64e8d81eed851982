// The engine plugin whose build step registers the world spawn pipeline.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_world::world_spawn {

class WorldSpawnPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_world::world_spawn
