// The engine plugin whose build step registers staff.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_zoo_staff::staff {

class StaffPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_zoo_staff::staff
