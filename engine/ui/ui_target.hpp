// Which camera draws a tree of nodes, and what size and scale its viewport gives the layout.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"

namespace engine {

// On a root node: the camera that draws it and its subtree. Roots without one go to the default UI camera.
struct UiTargetCamera {
    Entity camera;
    friend bool operator==(const UiTargetCamera&, const UiTargetCamera&) = default;
};

// Marks the default UI camera. Without a marked camera, the active camera drawing to the primary window with the
// highest order (ties: the first spawned) is the default.
struct IsDefaultUiCamera {};

// The global UI scale: style pixels are multiplied by it (and by the target's scale factor). A resource.
struct UiScale {
    float value = 1.0f;
    friend bool operator==(const UiScale&, const UiScale&) = default;
};

// Computed on every node: the camera that draws it, none when no camera serves it (the node is then not laid out).
struct ComputedUiTargetCamera {
    std::optional<Entity> camera;
    friend bool operator==(const ComputedUiTargetCamera&, const ComputedUiTargetCamera&) = default;
};

// Computed on every node: its camera's viewport in physical pixels and the scale factor layout uses (the target's
// scale factor times UiScale).
struct ComputedUiRenderTargetInfo {
    glm::uvec2 physical_size{0, 0};
    float scale_factor = 1.0f;
    friend bool operator==(const ComputedUiRenderTargetInfo&, const ComputedUiRenderTargetInfo&) = default;
};

}  // namespace engine
