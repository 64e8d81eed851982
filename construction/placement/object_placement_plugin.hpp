// The engine plugin whose build step registers object placement.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_construction::placement {

class ObjectPlacementPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_construction::placement
