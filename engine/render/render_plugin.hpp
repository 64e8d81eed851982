// The renderer: registers the render assets (Mesh, Image, StandardMaterial), the camera, light and screenshot
// types, creates the render sub-application with its schedules, and creates the GPU device when the application
// is finished (after the window plugin has started SDL's video, when there is one).
#pragma once

#include "engine/app/app.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

struct RenderSettings {
    // Features on top of the defaults, e.g. fill_mode_non_solid for line polygon mode.
    DeviceFeatures features;
    // On by default in tests through KELVANE_VULKAN_VALIDATION=1.
    ValidationMode validation = ValidationMode::FromEnvironment;
    // Off-screen only: no surface extensions are asked for and windows are not drawn. Needs no SDL.
    bool headless = false;
};

class RenderPlugin final : public Plugin {
public:
    RenderPlugin() = default;
    explicit RenderPlugin(RenderSettings settings) : settings_(settings) {}
    void build(App& app) override;
    void finish(App& app) override;

    const RenderSettings& settings() const { return settings_; }

private:
    RenderSettings settings_;
};

}  // namespace engine
