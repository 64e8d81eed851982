// The engine plugin whose build step registers animal health.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_animals::animal_health {

class AnimalHealthPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_animals::animal_health
