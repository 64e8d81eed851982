// Components of the topology graph of fences: the edges between topology nodes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::topology {

// Component of a fence entity: its two end node entities and the 128-bit id of its fence definition.
struct FenceEdge {
    engine::Entity a;
    engine::Entity b;
    std::array<std::uint8_t, 16> definition{};
};

}  // namespace kelvane_zoo_state::topology
