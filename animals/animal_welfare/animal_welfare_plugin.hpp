// The engine plugin whose build step registers animal welfare.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_animals::animal_welfare {

class AnimalWelfarePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_animals::animal_welfare
