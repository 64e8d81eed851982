// The engine plugin whose build step registers the simulation clock, calendar, speed control and random streams.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_simulation_time {

class SimulationTimePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_simulation_time
