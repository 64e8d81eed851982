// The operating-system windows behind window entities, for the renderer to make its surfaces from. Published by
// the windowing event loop as a main-thread-only resource; read it with NonSend<RawWindowHandles>.
#pragma once

#include <optional>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/ecs/entity.hpp"

struct SDL_Window;

namespace engine {

// Every window entity that has an open operating-system window. An entry is removed before its window is
// destroyed.
struct RawWindowHandles {
    std::unordered_map<Entity, SDL_Window*> windows;
};

// The window of `entity`, or nullptr when it has none.
SDL_Window* raw_window(const RawWindowHandles& handles, Entity entity);

// The size of the window's drawable area in physical pixels (what a swapchain must cover), or nothing when the
// entity has no window. Main thread only.
std::optional<glm::uvec2> drawable_size(const RawWindowHandles& handles, Entity entity);

}  // namespace engine
