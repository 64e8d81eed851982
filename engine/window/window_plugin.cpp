#include "engine/window/window_plugin.hpp"

#include "engine/log/log.hpp"
#include "engine/window/cursor.hpp"
#include "engine/window/monitor.hpp"
#include "engine/window/window_events.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::window";

void despawn_windows_on_close_request(Commands commands, Query<Entity, With<Window>> windows,
                                      MessageReader<WindowCloseRequested> requests) {
    for (const WindowCloseRequested& request : requests.read()) {
        if (!windows.contains(request.window))
            continue;  // closed already, or not a window
        log::debug(kTarget, "closing window on request", {{"window", fmt::format("{}", request.window)}});
        commands.entity(request.window).despawn();
    }
}

void report_closed_windows(RemovedComponents<Window> removed, MessageWriter<WindowClosed> closed) {
    for (Entity window : removed.read())
        closed.write(WindowClosed{window});
}

void exit_on_all_closed(Query<Entity, With<Window>> windows, MessageWriter<AppExit> exit, Local<bool> sent) {
    if (*sent || !windows.is_empty())
        return;
    log::info(kTarget, "every window is closed; ending the application");
    exit.write(AppExit::success());
    *sent = true;
}

void exit_on_primary_closed(Query<Entity, With<Window>, With<PrimaryWindow>> primary, MessageWriter<AppExit> exit,
                            Local<bool> sent) {
    if (*sent || !primary.is_empty())
        return;
    log::info(kTarget, "the primary window is closed; ending the application");
    exit.write(AppExit::success());
    *sent = true;
}
}  // namespace

void register_window_types(App& app) {
    app.add_message<WindowCreated>()
        .add_message<WindowCloseRequested>()
        .add_message<WindowClosed>()
        .add_message<WindowResized>()
        .add_message<WindowFocused>()
        .add_message<WindowScaleFactorChanged>()
        .add_message<CursorMoved>()
        .init_resource<Monitors>();
}

void WindowPlugin::build(App& app) {
    register_window_types(app);
    if (primary_window) {
        Entity e = app.world().spawn(*primary_window, PrimaryWindow{});
        log::debug(kTarget, "primary window entity spawned",
                   {{"window", fmt::format("{}", e)}, {"title", primary_window->title}});
    }

    SystemConfigs configs;
    if (close_when_requested)
        configs.append(system(despawn_windows_on_close_request));
    configs.append(system(report_closed_windows));
    switch (exit_condition) {
        case ExitCondition::OnAllClosed:
            configs.append(system(exit_on_all_closed));
            break;
        case ExitCondition::OnPrimaryClosed:
            configs.append(system(exit_on_primary_closed));
            break;
        case ExitCondition::DontExit:
            break;
    }
    app.add_systems(PostUpdate, std::move(configs).chain().in_set(WindowSystems{}));
}

}  // namespace engine
