// The engine plugin whose build step registers habitats.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_navigation::habitat {

class HabitatPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_navigation::habitat
