// The engine plugin whose build step registers the animal lifecycle.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_animals::animal_lifecycle {

class AnimalLifecyclePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_animals::animal_lifecycle
