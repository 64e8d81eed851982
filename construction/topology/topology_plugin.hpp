// The engine plugin whose build step registers topology construction.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_construction::topology {

class TopologyPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_construction::topology
