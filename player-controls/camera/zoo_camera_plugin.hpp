// The engine plugin whose build step registers the camera rig.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_player_controls::camera {

class ZooCameraPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_player_controls::camera
