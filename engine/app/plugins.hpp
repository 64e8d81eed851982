// The engine's core plugins and the groups the program starts from.
#pragma once

#include <chrono>

#include "engine/app/app.hpp"
#include "engine/tasks/task_pool.hpp"

namespace engine {

// Creates the task pools, sized from the machine unless options say otherwise.
class TaskPoolPlugin final : public Plugin {
public:
    TaskPoolPlugin() = default;
    explicit TaskPoolPlugin(TaskPoolOptions options) : options_(options) {}
    void build(App& app) override;

private:
    TaskPoolOptions options_{};
};

// Drives frames without a window: once, or in a loop that waits `wait` between the starts of updates (zero: as
// fast as the machine allows). The loop ends when an AppExit message is written.
class ScheduleRunnerPlugin final : public Plugin {
public:
    using Duration = std::chrono::nanoseconds;
    static ScheduleRunnerPlugin run_once() { return ScheduleRunnerPlugin(true, Duration(0)); }
    static ScheduleRunnerPlugin run_loop(Duration wait) { return ScheduleRunnerPlugin(false, wait); }
    ScheduleRunnerPlugin() = default;
    void build(App& app) override;

private:
    ScheduleRunnerPlugin(bool once, Duration wait) : once_(once), wait_(wait) {}
    bool once_ = false;
    Duration wait_{0};
};

// Task pools, clocks, states and the headless runner: enough for a windowless application.
class MinimalPlugins final : public PluginGroup {
public:
    PluginGroupBuilder build() override;
};

}  // namespace engine
