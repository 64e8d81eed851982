// A screenshot of a real window taken from inside its own frame loop: add `WindowCapture` as a resource and
// `drive_window_capture` to Update; the run asks for the primary window's screenshot once the window has shown a few
// frames, ends with success once it arrives, and with exit code 99 when the deadline passes first, so a test never
// hangs. Header-only: the tests that use it link the renderer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/app/app.hpp"
#include "engine/render/image.hpp"
#include "engine/render/screenshot.hpp"

namespace kelvane_testing::gpu {

struct WindowCapture {
    explicit WindowCapture(std::chrono::steady_clock::duration timeout = std::chrono::seconds(60))
        : deadline(std::chrono::steady_clock::now() + timeout) {}

    std::uint32_t frame = 0;
    std::chrono::steady_clock::time_point deadline;
    std::shared_ptr<std::optional<engine::Image>> captured = std::make_shared<std::optional<engine::Image>>();
};

inline void drive_window_capture(engine::World& world) {
    auto& run = world.resource<WindowCapture>();
    if (std::chrono::steady_clock::now() > run.deadline) {
        world.write_message(engine::AppExit::error(99));
        return;
    }
    if (*run.captured) {
        world.write_message(engine::AppExit::success());
        return;
    }
    if (++run.frame == 4) {
        const engine::Entity shot = world.spawn(engine::Screenshot::primary_window());
        engine::observe<engine::ScreenshotCaptured>(
            world, shot, [captured = run.captured](engine::On<engine::ScreenshotCaptured> e) { *captured = e->image; });
    }
}

}  // namespace kelvane_testing::gpu
