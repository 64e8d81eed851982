// The material asset plugin: registers the material and D3D9 effect source asset types, the effect source loader,
// and the material loader, which needs the installation source and is therefore reserved in the build step and
// registered in the finish step; and creates the shared material storage buffer at start-up.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::material {

class MaterialAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

}  // namespace kelvane_game_assets::material
