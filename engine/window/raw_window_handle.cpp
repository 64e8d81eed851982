#include "engine/window/raw_window_handle.hpp"

#include <algorithm>

#include <SDL.h>

namespace engine {

SDL_Window* raw_window(const RawWindowHandles& handles, Entity entity) {
    auto it = handles.windows.find(entity);
    return it == handles.windows.end() ? nullptr : it->second;
}

std::optional<glm::uvec2> drawable_size(const RawWindowHandles& handles, Entity entity) {
    SDL_Window* window = raw_window(handles, entity);
    if (!window)
        return std::nullopt;
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return glm::uvec2(static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0)));
}

}  // namespace engine
