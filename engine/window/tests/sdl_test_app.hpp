// An application on the SDL windowing loop for tests: the engine's minimal plugins without the headless runner,
// the window, input and SDL window plugins, and a script of steps run one per frame from Update. A watchdog ends
// the run with exit code 99 when it outlasts its deadline, so a test never hangs.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/app/plugins.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/window/sdl_window_plugin.hpp"
#include "engine/window/window_plugin.hpp"

namespace window_test {

inline constexpr std::uint8_t kWatchdogExit = 99;

using Step = std::function<void(engine::World&)>;

struct Script {
    std::vector<Step> steps;
    std::size_t next = 0;
    std::chrono::steady_clock::time_point deadline;
};

inline void run_script(engine::World& world) {
    auto& script = world.resource<Script>();
    if (std::chrono::steady_clock::now() > script.deadline) {
        world.write_message(engine::AppExit::error(kWatchdogExit));
        return;
    }
    if (script.next >= script.steps.size())
        return;
    Step step = script.steps[script.next++];
    step(world);
}

// `video_driver` is SDL's driver name ("dummy" needs no display); set before the plugin initialises video.
inline void build_sdl_app(engine::App& app, const std::string& video_driver, engine::WindowPlugin window,
                          engine::SdlWindowPlugin sdl, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, video_driver.c_str());
    engine::PluginGroupBuilder minimal = engine::MinimalPlugins{}.build();
    minimal.disable<engine::ScheduleRunnerPlugin>();
    app.add_plugins(std::move(minimal))
        .add_plugins(std::move(window))
        .add_plugins(engine::InputPlugin{})
        .add_plugins(std::move(sdl));
    app.insert_resource(Script{{}, 0, std::chrono::steady_clock::now() + timeout});
    app.add_systems(engine::Update, engine::into_system(run_script, "window_test::run_script"));
}

inline void add_steps(engine::App& app, std::vector<Step> steps) {
    auto& script = app.world().resource<Script>().steps;
    for (auto& s : steps)
        script.push_back(std::move(s));
}

}  // namespace window_test
