// The engine plugin whose build step registers behaviour execution.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_animals::animal_behavior {

class AnimalBehaviorExecutionPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_animals::animal_behavior
