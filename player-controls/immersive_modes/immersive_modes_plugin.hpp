// The engine plugin whose build step registers immersive modes.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_player_controls::immersive_modes {

class ImmersiveModesPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_player_controls::immersive_modes
