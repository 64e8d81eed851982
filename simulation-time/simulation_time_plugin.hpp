// The engine plugin of the simulation time: the speed override, the clock messages, and the systems that start a
// world's clock, advance it each fixed step, apply speed and pause, present the pause and the date, and remove the
// clock when the game is left.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_simulation_time {

class SimulationTimePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_simulation_time
