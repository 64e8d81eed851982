// The terrain asset plugin: registers the terrain asset type and its loader, which needs the installation source
// and is therefore reserved in the build step and registered in the finish step.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::terrain {

class TerrainAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

}  // namespace kelvane_game_assets::terrain
