// A windowless application for tests: the minimal engine plugins, clocks that advance a fixed 16,666,667 ns per
// update, and helpers to run a number of updates or run until a condition holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/app/app.hpp"

namespace kelvane_testing::harness {

// Nanoseconds the clocks advance per update, as in the program's headless runs (60 updates per second).
inline constexpr std::int64_t kHeadlessFrameNs = 16'666'667;

// How long a test waits for work on other threads (asset loads, tasks) before it counts as failed. Generous,
// since a busy machine may leave those threads waiting for a long time.
inline constexpr std::chrono::seconds kWaitTimeout{10};

class HeadlessApp {
public:
    // An App with engine::MinimalPlugins and the fixed per-update clock advance.
    HeadlessApp();

    engine::App& app() { return app_; }
    engine::World& world() { return app_.world(); }

    // Runs `count` updates (finishing the plugins before the first).
    void update(std::uint32_t count = 1);
    // Runs updates until `done` holds (checked before each update) or `timeout` has passed, yielding between
    // updates so the threads the test waits for get to run. Returns whether it held.
    bool run_until(const std::function<bool(engine::World&)>& done,
                   std::chrono::steady_clock::duration timeout = kWaitTimeout);
    std::uint64_t updates_run() const { return updates_; }

private:
    engine::App app_;
    std::uint64_t updates_ = 0;
};

}  // namespace kelvane_testing::harness
