#include "engine/window/sdl_window_plugin.hpp"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/input/input_plugin.hpp"
#include "engine/input/keyboard.hpp"
#include "engine/input/mouse.hpp"
#include "engine/input/sdl_subsystem.hpp"
#include "engine/log/log.hpp"
#include "engine/window/cursor.hpp"
#include "engine/window/monitor.hpp"
#include "engine/window/raw_window_handle.hpp"
#include "engine/window/sdl_input.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_events.hpp"
#include "engine/window/window_plugin.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::window";
// SDL refuses windows larger than this, in desktop coordinates.
constexpr double kMaxWindowSide = 16384.0;

std::string text(Entity e) {
    return fmt::format("{}", e);
}

// Keeps the first reason the backend gave up on opening windows.
void record_failure(World& world, std::string reason) {
    if (!world.contains_resource<WindowOpenFailure>())
        world.insert_resource(WindowOpenFailure{std::move(reason)});
}

// SDL's drivers that start without any display and can show nothing.
bool is_displayless(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Starts SDL's video. SDL takes the first of its drivers that starts, and its display-less ones start everywhere:
// without a display, a backend for Vulkan windows would end up with a driver that cannot give a surface. Unless
// the user names drivers in SDL_VIDEODRIVER, those are left out of the choice, and failing to start says that no
// display could be opened.
SdlSubsystem start_video(bool vulkan, std::string& reason) {
    constexpr Uint32 kFlags = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (!vulkan || SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        SdlSubsystem video(kFlags);
        if (!video.ok())
            reason = video.error();
        return video;
    }
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const char* name = SDL_GetVideoDriver(i); name && !is_displayless(name))
            drivers.emplace_back(name);
    const std::string choice = fmt::format("{}", fmt::join(drivers, ","));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.c_str());
    SdlSubsystem video(kFlags);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!video.ok())
        reason = fmt::format("no display could be opened (video drivers tried: {})", fmt::join(drivers, ", "));
    return video;
}

struct OsWindow {
    SDL_Window* handle = nullptr;
    Uint32 id = 0;
    // What the operating-system window was last set to or reported; the component is compared with it.
    Window applied;
    std::optional<CursorIcon> applied_icon;
    // Shown while the pointer is over the window; owned. None: the default cursor.
    SDL_Cursor* cursor = nullptr;
};

void destroy(OsWindow& window) {
    if (window.cursor)
        SDL_FreeCursor(window.cursor);
    SDL_DestroyWindow(window.handle);
}

// SDL's X11 code converts window titles with the C library's character-type setting: under the default "C"
// setting a title outside ASCII reaches the window manager garbled. Titles are UTF-8, so the character type is
// UTF-8 while the backend lives; numbers, collation and the other categories stay as they were.
class Utf8CharacterType {
public:
    Utf8CharacterType() {
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
            return;
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        std::string previous = current ? current : "C";
        if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
            previous_ = std::move(previous);
        } else {
            log::warn(kTarget, "no UTF-8 character type; window titles outside ASCII may show garbled");
        }
    }
    ~Utf8CharacterType() {
        if (previous_)
            std::setlocale(LC_CTYPE, previous_->c_str());
    }
    Utf8CharacterType(const Utf8CharacterType&) = delete;
    Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

private:
    std::optional<std::string> previous_;
};

struct SdlWindowState {
    Utf8CharacterType character_type;
    SdlSubsystem video;
    bool vulkan = true;
    std::unordered_map<Entity, OsWindow> windows;
    std::unordered_map<Uint32, Entity> by_id;
    // Entities whose window could not be opened; not tried again.
    std::vector<Entity> failed;

    SdlWindowState() = default;
    SdlWindowState(const SdlWindowState&) = delete;
    SdlWindowState& operator=(const SdlWindowState&) = delete;
    ~SdlWindowState() {
        for (auto& [_, window] : windows)
            destroy(window);
    }

    Entity entity_of(Uint32 id) const {
        auto it = by_id.find(id);
        return it == by_id.end() ? Entity::placeholder() : it->second;
    }
    OsWindow* find(Entity e) {
        auto it = windows.find(e);
        return it == windows.end() ? nullptr : &it->second;
    }
};

// The backend's state as a main-thread-only resource.
struct SdlWindowBackend {
    std::unique_ptr<SdlWindowState> state;
};

SdlWindowState* backend_state(World& world) {
    auto* backend = world.get_resource_mut_untracked<SdlWindowBackend>();
    return backend ? backend->state.get() : nullptr;
}

Uint32 fullscreen_flags(WindowMode mode) {
    switch (mode) {
        case WindowMode::Windowed:
            return 0;
        case WindowMode::BorderlessFullscreen:
            return SDL_WINDOW_FULLSCREEN_DESKTOP;
        case WindowMode::Fullscreen:
            return SDL_WINDOW_FULLSCREEN;
    }
    return 0;
}

// Physical pixels per desktop coordinate: above 1 where the system scales windows.
float pixel_ratio(SDL_Window* window) {
    int width = 0, height = 0, pixel_width = 0, pixel_height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixel_width, &pixel_height);
    if (width <= 0 || pixel_width <= 0)
        return 1.0f;
    return static_cast<float>(pixel_width) / static_cast<float>(width);
}

// The window's size in desktop coordinates for a physical resolution, kept within what SDL accepts.
glm::ivec2 desktop_size(Entity e, const WindowResolution& resolution, float ratio) {
    bool clamped = false;
    auto side = [&](std::uint32_t physical) {
        double size = std::round(static_cast<double>(physical) / static_cast<double>(ratio));
        double kept = std::clamp(size, 1.0, kMaxWindowSide);
        clamped = clamped || kept != size;
        return static_cast<int>(kept);
    };
    glm::ivec2 size(side(resolution.physical_width()), side(resolution.physical_height()));
    if (clamped) {
        log::warn(kTarget, "window size out of range; using the nearest size the system accepts",
                  {{"window", text(e)},
                   {"physical_width_px", resolution.physical_width()},
                   {"physical_height_px", resolution.physical_height()}});
    }
    return size;
}

void apply_position(SDL_Window* window, const WindowPosition& position) {
    switch (position.kind) {
        case WindowPosition::Kind::Automatic:
            break;
        case WindowPosition::Kind::Centered:
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            break;
        case WindowPosition::Kind::At:
            SDL_SetWindowPosition(window, position.at.x, position.at.y);
            break;
    }
}

// SDL keeps one cursor state for the whole program; the window with focus sets it.
void apply_cursor_options(Entity e, SDL_Window* window, const CursorOptions& options) {
    SDL_ShowCursor(options.visible ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowMouseGrab(window, options.grab_mode == CursorGrabMode::Confined ? SDL_TRUE : SDL_FALSE);
    bool locked = options.grab_mode == CursorGrabMode::Locked;
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0 && locked) {
        log::warn(kTarget, "could not lock the cursor", {{"window", text(e)}, {"error", SDL_GetError()}});
    }
}

SDL_SystemCursor system_cursor(SystemCursorIcon icon) {
    switch (icon) {
        case SystemCursorIcon::Default:
            return SDL_SYSTEM_CURSOR_ARROW;
        case SystemCursorIcon::Pointer:
            return SDL_SYSTEM_CURSOR_HAND;
        case SystemCursorIcon::Text:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case SystemCursorIcon::Crosshair:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case SystemCursorIcon::Move:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case SystemCursorIcon::Wait:
            return SDL_SYSTEM_CURSOR_WAIT;
        case SystemCursorIcon::Progress:
            return SDL_SYSTEM_CURSOR_WAITARROW;
        case SystemCursorIcon::NotAllowed:
            return SDL_SYSTEM_CURSOR_NO;
        case SystemCursorIcon::ResizeEw:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case SystemCursorIcon::ResizeNs:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case SystemCursorIcon::ResizeNwse:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case SystemCursorIcon::ResizeNesw:
            return SDL_SYSTEM_CURSOR_SIZENESW;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

// A cursor for the icon, or nullptr (the default cursor) when it cannot be made; the reason is logged.
SDL_Cursor* make_cursor(Entity e, const CursorIcon& icon) {
    SDL_Cursor* cursor = nullptr;
    if (const auto* kind = std::get_if<SystemCursorIcon>(&icon.icon)) {
        cursor = SDL_CreateSystemCursor(system_cursor(*kind));
    } else {
        const auto& image = std::get<CustomCursorImage>(icon.icon);
        if (auto valid = validate_cursor_image(image); !valid) {
            log::warn(kTarget, "cursor image refused; showing the default cursor",
                      {{"window", text(e)}, {"reason", to_string(valid.error())}});
            return nullptr;
        }
        int width = static_cast<int>(image.width);
        int height = static_cast<int>(image.height);
        // SDL only reads the pixels; the cursor keeps its own copy.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), width,
                                                                  height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            cursor =
                SDL_CreateColorCursor(surface, static_cast<int>(image.hotspot_x), static_cast<int>(image.hotspot_y));
            SDL_FreeSurface(surface);
        }
    }
    if (!cursor)
        log::warn(kTarget, "could not create the cursor; showing the default cursor",
                  {{"window", text(e)}, {"error", SDL_GetError()}});
    return cursor;
}

void show_cursor_of(const OsWindow& window) {
    SDL_SetCursor(window.cursor ? window.cursor : SDL_GetDefaultCursor());
}

void sync_cursor_icon(SdlWindowState& state, Entity e, OsWindow& window, const CursorIcon* icon) {
    std::optional<CursorIcon> wanted;
    if (icon)
        wanted = *icon;
    if (wanted == window.applied_icon)
        return;
    SDL_Cursor* previous = window.cursor;
    window.cursor = wanted ? make_cursor(e, *wanted) : nullptr;
    window.applied_icon = std::move(wanted);
    if (SDL_GetMouseFocus() == window.handle || state.windows.size() == 1)
        show_cursor_of(window);
    if (previous)
        SDL_FreeCursor(previous);
}

void refresh_monitors(World& world) {
    Monitors found;
    int count = SDL_GetNumVideoDisplays();
    if (count < 0)
        log::warn(kTarget, "could not list the monitors", {{"error", SDL_GetError()}});
    for (int i = 0; i < count; ++i) {
        Monitor monitor;
        if (const char* name = SDL_GetDisplayName(i))
            monitor.name = name;
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            monitor.physical_position = {bounds.x, bounds.y};
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(i, &mode) == 0) {
            monitor.physical_size = {static_cast<unsigned>(std::max(mode.w, 0)),
                                     static_cast<unsigned>(std::max(mode.h, 0))};
            if (mode.refresh_rate > 0)
                monitor.refresh_rate_millihertz = static_cast<std::uint32_t>(mode.refresh_rate) * 1000;
            if (bounds.w > 0 && mode.w > 0)
                monitor.scale_factor = static_cast<float>(mode.w) / static_cast<float>(bounds.w);
        }
        found.monitors.push_back(std::move(monitor));
    }
    log::debug(kTarget, "monitors listed", {{"monitor_count", found.monitors.size()}});
    if (Mut<Monitors> monitors = world.resource_mut<Monitors>()) {
        if (monitors->monitors != found.monitors)
            monitors.set(std::move(found));
    } else {
        world.insert_resource(std::move(found));
    }
}

void open_window(World& world, SdlWindowState& state, Entity e, Mut<Window>& window) {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | fullscreen_flags(window->mode);
    if (state.vulkan)
        flags |= SDL_WINDOW_VULKAN;
    if (window->resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_UNDEFINED;
    int y = SDL_WINDOWPOS_UNDEFINED;
    if (window->position.kind == WindowPosition::Kind::Centered)
        x = y = SDL_WINDOWPOS_CENTERED;
    if (window->position.kind == WindowPosition::Kind::At) {
        x = window->position.at.x;
        y = window->position.at.y;
    }
    // The ratio between physical pixels and desktop coordinates is known only once a window exists.
    glm::ivec2 size = desktop_size(e, window->resolution, 1.0f);
    SDL_Window* handle = SDL_CreateWindow(window->title.c_str(), x, y, size.x, size.y, flags);
    if (!handle) {
        const std::string error = SDL_GetError();
        log::error(kTarget, "could not open a window; ending the application",
                   {{"window", text(e)}, {"title", window->title}, {"error", error}});
        record_failure(world, error);
        state.failed.push_back(e);
        world.write_message(AppExit::error());
        return;
    }
    float ratio = pixel_ratio(handle);
    if (ratio != 1.0f) {
        glm::ivec2 scaled = desktop_size(e, window->resolution, ratio);
        SDL_SetWindowSize(handle, scaled.x, scaled.y);
    }
    if (window->cursor_options != CursorOptions{})
        apply_cursor_options(e, handle, window->cursor_options);

    int pixel_width = 0, pixel_height = 0;
    SDL_GetWindowSizeInPixels(handle, &pixel_width, &pixel_height);
    Window& w = window.write();
    w.resolution.set_base_scale_factor(ratio);
    w.resolution.set_physical_resolution(static_cast<std::uint32_t>(pixel_width),
                                         static_cast<std::uint32_t>(pixel_height));
    w.focused = (SDL_GetWindowFlags(handle) & SDL_WINDOW_INPUT_FOCUS) != 0;

    OsWindow os;
    os.handle = handle;
    os.id = SDL_GetWindowID(handle);
    os.applied = w;
    state.by_id[os.id] = e;
    state.windows.emplace(e, std::move(os));
    world.resource<RawWindowHandles>().windows[e] = handle;
    world.write_message(WindowCreated{e});
    log::info(kTarget, "window opened",
              {{"window", text(e)},
               {"title", w.title},
               {"physical_width_px", pixel_width},
               {"physical_height_px", pixel_height},
               {"scale_factor", ratio}});
}

void apply_changes(Entity e, OsWindow& os, const Window& wanted) {
    Window& had = os.applied;
    if (wanted == had)
        return;
    SDL_Window* handle = os.handle;
    if (wanted.title != had.title)
        SDL_SetWindowTitle(handle, wanted.title.c_str());
    if (wanted.mode != had.mode && SDL_SetWindowFullscreen(handle, fullscreen_flags(wanted.mode)) != 0)
        log::warn(kTarget, "could not change the window mode", {{"window", text(e)}, {"error", SDL_GetError()}});
    if (wanted.resolution.physical_size() != had.resolution.physical_size() && wanted.mode == WindowMode::Windowed) {
        glm::ivec2 size = desktop_size(e, wanted.resolution, wanted.resolution.base_scale_factor());
        SDL_SetWindowSize(handle, size.x, size.y);
    }
    if (wanted.position != had.position)
        apply_position(handle, wanted.position);
    if (wanted.resizable != had.resizable)
        SDL_SetWindowResizable(handle, wanted.resizable ? SDL_TRUE : SDL_FALSE);
    if (wanted.cursor_options != had.cursor_options)
        apply_cursor_options(e, handle, wanted.cursor_options);
    had = wanted;
}

// Closes the windows whose entity is gone, opens windows for new Window entities, and applies changed settings.
void sync_windows(World& world) {
    SdlWindowState* state = backend_state(world);
    if (!state)
        return;
    auto& handles = world.resource<RawWindowHandles>();
    for (auto it = state->windows.begin(); it != state->windows.end();) {
        if (world.has<Window>(it->first)) {
            ++it;
            continue;
        }
        handles.windows.erase(it->first);
        state->by_id.erase(it->second.id);
        log::info(kTarget, "window closed", {{"window", text(it->first)}, {"title", it->second.applied.title}});
        destroy(it->second);
        it = state->windows.erase(it);
    }

    WorldQuery<Entity, Mut<Window>, Opt<const CursorIcon&>> query(world);
    for (auto [e, window, icon] : query.get()) {
        OsWindow* os = state->find(e);
        if (!os) {
            if (std::find(state->failed.begin(), state->failed.end(), e) != state->failed.end())
                continue;
            open_window(world, *state, e, window);
            os = state->find(e);
            if (!os)
                continue;
        } else {
            apply_changes(e, *os, *window);
        }
        sync_cursor_icon(*state, e, *os, icon);
    }
}

// Reads the window's size and scale factor back after the system changed them.
void refresh_size(World& world, Entity e, OsWindow& os) {
    Mut<Window> window = world.get_mut<Window>(e);
    if (!window)
        return;
    float ratio = pixel_ratio(os.handle);
    int pixel_width = 0, pixel_height = 0;
    SDL_GetWindowSizeInPixels(os.handle, &pixel_width, &pixel_height);
    glm::uvec2 size(static_cast<unsigned>(std::max(pixel_width, 0)), static_cast<unsigned>(std::max(pixel_height, 0)));
    bool ratio_changed = ratio != window->resolution.base_scale_factor();
    if (!ratio_changed && size == window->resolution.physical_size())
        return;
    Window& w = window.write();
    w.resolution.set_base_scale_factor(ratio);
    w.resolution.set_physical_resolution(size.x, size.y);
    os.applied.resolution = w.resolution;
    if (ratio_changed)
        world.write_message(WindowScaleFactorChanged{e, ratio});
    world.write_message(WindowResized{e, w.width(), w.height()});
}

void handle_window_event(World& world, SdlWindowState& state, const SDL_WindowEvent& event) {
    Entity e = state.entity_of(event.windowID);
    OsWindow* os = state.find(e);
    if (!os)
        return;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            world.write_message(WindowCloseRequested{e});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            refresh_size(world, e, *os);
            break;
        case SDL_WINDOWEVENT_MOVED: {
            WindowPosition position = WindowPosition::at_position({event.data1, event.data2});
            os->applied.position = position;
            if (Mut<Window> window = world.get_mut<Window>(e); window && window->position != position)
                window.write().position = position;
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool focused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            os->applied.focused = focused;
            Mut<Window> window = world.get_mut<Window>(e);
            if (!window)
                break;
            if (window->focused != focused)
                window.write().focused = focused;
            if (focused)
                apply_cursor_options(e, os->handle, window->cursor_options);
            world.write_message(WindowFocused{e, focused});
            break;
        }
        case SDL_WINDOWEVENT_ENTER:
            show_cursor_of(*os);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            inject_cursor(world, e, std::nullopt);
            break;
        default:
            break;
    }
}

void handle_event(World& world, SdlWindowState& state, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // The system asks the program to quit: every window is asked to close, and the exit condition decides.
            for (const auto& [e, _] : state.windows)
                world.write_message(WindowCloseRequested{e});
            break;
        case SDL_WINDOWEVENT:
            handle_window_event(world, state, event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            world.write_message(KeyboardInput{sdl::key_code_from_scancode(event.key.keysym.scancode),
                                              sdl::logical_key_text(event.key.keysym.sym),
                                              event.type == SDL_KEYDOWN ? ButtonState::Pressed : ButtonState::Released,
                                              event.key.repeat != 0, state.entity_of(event.key.windowID)});
            break;
        case SDL_TEXTINPUT:
            world.write_message(TextInput{state.entity_of(event.text.windowID), std::string(event.text.text)});
            break;
        case SDL_MOUSEMOTION: {
            world.write_message(
                MouseMotion{{static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)}});
            // A locked cursor does not move.
            if (SDL_GetRelativeMouseMode())
                break;
            Entity e = state.entity_of(event.motion.windowID);
            OsWindow* os = state.find(e);
            if (!os)
                break;
            glm::vec2 position(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            inject_cursor(world, e, position * os->applied.resolution.base_scale_factor());
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            world.write_message(
                MouseButtonInput{sdl::mouse_button_from_sdl(event.button.button),
                                 event.type == SDL_MOUSEBUTTONDOWN ? ButtonState::Pressed : ButtonState::Released,
                                 state.entity_of(event.button.windowID)});
            break;
        case SDL_MOUSEWHEEL: {
            float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            world.write_message(MouseWheel{MouseScrollUnit::Line, sign * event.wheel.preciseX,
                                           sign * event.wheel.preciseY, state.entity_of(event.wheel.windowID)});
            break;
        }
        case SDL_DISPLAYEVENT:
            refresh_monitors(world);
            break;
        default:
            break;
    }
}

// Takes the queued events the windowing loop handles. Joystick and game-controller events stay queued for the
// gamepad backend.
void drain_events(World& world) {
    constexpr std::array<std::pair<Uint32, Uint32>, 2> kRanges{
        {{SDL_FIRSTEVENT, SDL_JOYAXISMOTION - 1}, {SDL_FINGERDOWN, SDL_LASTEVENT}}};
    std::array<SDL_Event, 64> events;
    for (auto [first, last] : kRanges) {
        for (;;) {
            int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, first, last);
            if (n <= 0)
                break;
            for (const SDL_Event& event : std::span(events.data(), static_cast<std::size_t>(n))) {
                // Handling an event may not remove the backend, but look it up each time all the same.
                SdlWindowState* state = backend_state(world);
                if (!state)
                    return;
                handle_event(world, *state, event);
            }
        }
    }
}

AppExit run_window_loop(App& app) {
    for (;;) {
        if (!backend_state(app.world())) {
            log::error(kTarget, "the windowing backend is gone; ending the application");
            return AppExit::error();
        }
        SDL_PumpEvents();
        drain_events(app.world());
        app.update();
        if (auto exit = app.should_exit())
            return *exit;
    }
}

}  // namespace

void SdlWindowPlugin::build(App& app) {
    register_window_types(app);
    register_input_messages(app);
    std::string reason;
    SdlSubsystem video = start_video(vulkan, reason);
    if (!video.ok()) {
        log::error(kTarget, "could not initialise video", {{"error", reason}});
        record_failure(app.world(), reason);
        app.set_runner([reason](App&) {
            log::error(kTarget, "no window can be opened without video; ending the application", {{"error", reason}});
            return AppExit::error();
        });
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    log::info(kTarget, "video ready", {{"driver", driver ? driver : ""}});

    auto state = std::make_unique<SdlWindowState>();
    state->video = std::move(video);
    state->vulkan = vulkan;
    app.insert_non_send_resource(SdlWindowBackend{std::move(state)});
    if (!app.world().contains_resource<RawWindowHandles>())
        app.insert_non_send_resource(RawWindowHandles{});
    refresh_monitors(app.world());
    app.add_systems(Last, into_system(sync_windows, "engine::sync_windows"));
    app.set_runner(run_window_loop);
}

void SdlWindowPlugin::finish(App& app) {
    sync_windows(app.world());
}

}  // namespace engine
