// The engine plugin whose build step registers the zoo's physics set-up.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_world::physics {

class ZooPhysicsPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_world::physics
