// The engine plugin whose build step registers the economy.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_economy::economy {

class EconomyPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_economy::economy
