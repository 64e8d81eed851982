// The engine plugin whose build step registers locomotion.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_navigation::locomotion {

class LocomotionPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_navigation::locomotion
