// Locomotion vocabulary shared by navigation and by the subsystems that move agents: the goals an agent is
// navigating or docking towards. Data only.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::locomotion {

// The current navigation goal. Marking it changed without writing it asks navigation for a new plan.
struct Destination {
    // Number of the request that set it.
    std::uint64_t request = 0;
    // World space, metres.
    glm::vec3 position{0.0f};
    // Finite, >= 0: the distance to the goal at which the agent has arrived.
    float arrival_radius = 0.0f;
};

// A docking goal; always present together with a Destination of the same request, position and radius.
struct Docking {
    engine::Entity target;
    std::uint64_t request = 0;
    glm::vec3 position{0.0f};
    // Unit direction the docked agent faces, or zero when the requested facing had no length.
    glm::vec3 facing{0.0f};
    float arrival_radius = 0.0f;
};

}  // namespace kelvane_zoo_state::locomotion
