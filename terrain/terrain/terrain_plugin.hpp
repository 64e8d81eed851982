// The engine plugin whose build step registers the terrain subsystem.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_terrain::terrain {

class TerrainPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_terrain::terrain
