// The engine plugin whose build step registers aquatic tanks.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_aquatic::aquatic {

class AquaticPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_aquatic::aquatic
