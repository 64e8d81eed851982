// The engine plugin whose build step registers scenarios and challenges.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_session::scenario {

class ScenarioPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_session::scenario
