// The user interface's role requests: which owner entity asks for which interface role, and whether the request
// holds the simulation paused while that entity is shown. Created and filled by the interface plugin.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ecs/entity.hpp"

namespace kelvane_interface_state::ui {

struct UiRoleRequest {
    engine::Entity node;
    std::uint8_t role = 0;
    // 1: the simulation is held paused while `node` is shown.
    std::uint8_t flag = 0;
};

struct UiRoleRequests {
    std::vector<UiRoleRequest> entries;
};

}  // namespace kelvane_interface_state::ui
