// The engine plugin whose build step registers the environment, weather, presentation and ambient animals.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_environment {

class EnvironmentPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_environment
