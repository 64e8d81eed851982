// The monitors the windowing backend found; kept up to date as monitors come and go. Empty without a backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct Monitor {
    std::string name;
    // The monitor's area on the desktop, in physical pixels.
    glm::ivec2 physical_position{0, 0};
    glm::uvec2 physical_size{0, 0};
    // None when the system does not say.
    std::optional<std::uint32_t> refresh_rate_millihertz;
    float scale_factor = 1.0f;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

struct Monitors {
    // The system's primary monitor first.
    std::vector<Monitor> monitors;
};

}  // namespace engine
