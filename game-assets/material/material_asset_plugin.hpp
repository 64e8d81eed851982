// The engine plugin whose build step registers its asset types and loaders.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::material {

class MaterialAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

}  // namespace kelvane_game_assets::material
