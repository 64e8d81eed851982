// The engine plugin whose build step registers the staff-request runtime.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_staff_requests {

class StaffRequestRuntimePlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_staff_requests
