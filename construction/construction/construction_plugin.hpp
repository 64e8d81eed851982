// The engine plugin whose build step registers the construction core and the economy transaction stage sets.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_construction::construction {

class ConstructionPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_construction::construction
