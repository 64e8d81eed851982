#include "engine/app/plugins.hpp"

#include <thread>

#include "engine/app/state.hpp"
#include "engine/app/time.hpp"

namespace engine {

void TaskPoolPlugin::build(App&) {
    init_task_pools(options_);
}

void ScheduleRunnerPlugin::build(App& app) {
    bool once = once_;
    Duration wait = wait_;
    app.set_runner([once, wait](App& a) -> AppExit {
        if (once) {
            a.update();
            return a.should_exit().value_or(AppExit::success());
        }
        for (;;) {
            auto start = std::chrono::steady_clock::now();
            a.update();
            if (auto exit = a.should_exit())
                return *exit;
            if (wait.count() > 0) {
                auto spent = std::chrono::steady_clock::now() - start;
                if (spent < wait)
                    std::this_thread::sleep_for(wait - spent);
            }
        }
    });
}

PluginGroupBuilder MinimalPlugins::build() {
    PluginGroupBuilder group("engine::MinimalPlugins");
    group.add(TaskPoolPlugin{}).add(TimePlugin{}).add(StatesPlugin{}).add(ScheduleRunnerPlugin{});
    return group;
}

}  // namespace engine
