// The windowing event loop on SDL: opens an operating-system window for every Window entity, keeps it in step
// with the component, closes it when the entity goes, and drives the application's frames from SDL's events,
// which it translates into window and input messages. Headless applications leave it out and never touch SDL's
// video subsystem.
#pragma once

#include <string>

#include "engine/app/app.hpp"

namespace engine {

// Why the backend ended the application without a window: video could not start, or the system refused a
// window. Inserted (once, the first reason kept) when that happens, so the program can say why it stopped.
struct WindowOpenFailure {
    std::string reason;
};

class SdlWindowPlugin final : public Plugin {
public:
    // Open windows a Vulkan surface can be made for; tests that need only a plain window switch it off.
    bool vulkan = true;

    // Initialises SDL's video subsystem, publishes RawWindowHandles and the monitor list, and installs the
    // runner. When video cannot be initialised the error is logged, WindowOpenFailure says why, and the runner
    // ends with an error exit. Unless SDL_VIDEODRIVER names a driver, SDL's display-less drivers are not
    // chosen for Vulkan windows: they start without a display but can give no surface to draw on.
    void build(App& app) override;
    // Opens the windows that exist by now (the primary one), before the renderer's finish step needs them.
    void finish(App& app) override;
};

}  // namespace engine
