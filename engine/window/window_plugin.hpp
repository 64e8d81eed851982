// The window plugin: registers the window types and messages, spawns the primary window entity, despawns windows
// whose close was requested, and ends the application according to its exit condition. It opens nothing by
// itself: the windowing backend (SdlWindowPlugin) turns window entities into operating-system windows, and a
// headless application keeps the entities without one.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/app/app.hpp"
#include "engine/window/window.hpp"

namespace engine {

// When closing windows ends the application (with AppExit::success()).
enum class ExitCondition : std::uint8_t {
    OnAllClosed,      // once no window entity is left
    OnPrimaryClosed,  // once no primary window entity is left
    DontExit,         // never because windows close
};

// The window plugin's systems in PostUpdate: close handling, then the exit condition.
struct WindowSystems {};

class WindowPlugin final : public Plugin {
public:
    // Spawned at build time with PrimaryWindow; none leaves the application without a primary window.
    std::optional<Window> primary_window = Window{};
    ExitCondition exit_condition = ExitCondition::OnAllClosed;
    // Despawn a window entity when its close is requested.
    bool close_when_requested = true;

    void build(App& app) override;
};

// Registers the window messages and resources; does nothing for those registered already.
void register_window_types(App& app);

}  // namespace engine
