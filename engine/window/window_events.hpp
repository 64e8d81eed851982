// Messages about windows, written by the windowing backend and the window plugin. Sizes are in logical pixels.
#pragma once

#include "engine/ecs/entity.hpp"

namespace engine {

// The operating-system window of this entity was created.
struct WindowCreated {
    Entity window;
};

// The user (or the window manager) asked to close the window. With the window plugin's close_when_requested the
// window entity is despawned; otherwise the program decides.
struct WindowCloseRequested {
    Entity window;
};

// The window entity is gone (despawned, or its Window removed).
struct WindowClosed {
    Entity window;
};

// The window's drawable area changed size; width and height are in logical pixels.
struct WindowResized {
    Entity window;
    float width = 0.0f;
    float height = 0.0f;
};

struct WindowFocused {
    Entity window;
    bool focused = false;
};

// The operating system's scale factor for the window changed (it moved to another monitor, or the user changed
// the setting). The window's effective factor stays its override when one is set.
struct WindowScaleFactorChanged {
    Entity window;
    float scale_factor = 1.0f;
};

}  // namespace engine
