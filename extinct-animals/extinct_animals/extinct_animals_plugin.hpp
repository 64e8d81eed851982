// The engine plugin whose build step registers extinct animals.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_extinct_animals::extinct_animals {

class ExtinctAnimalsPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_extinct_animals::extinct_animals
