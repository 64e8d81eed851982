// The engine plugin whose build step registers maintenance.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_zoo_staff::maintenance {

class MaintenancePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_zoo_staff::maintenance
