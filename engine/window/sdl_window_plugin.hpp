// The windowing event loop on SDL: opens an operating-system window for every Window entity, keeps it in step
// with the component, closes it when the entity goes, and drives the application's frames from SDL's events,
// which it translates into window and input messages. Headless applications leave it out and never touch SDL's
// video subsystem.
#pragma once

#include "engine/app/app.hpp"

namespace engine {

class SdlWindowPlugin final : public Plugin {
public:
    // Open windows a Vulkan surface can be made for; tests that need only a plain window switch it off.
    bool vulkan = true;

    // Initialises SDL's video subsystem, publishes RawWindowHandles and the monitor list, and installs the
    // runner. When video cannot be initialised the error is logged and the runner ends with an error exit.
    void build(App& app) override;
    // Opens the windows that exist by now (the primary one), before the renderer's finish step needs them.
    void finish(App& app) override;
};

}  // namespace engine
