// The SDL windowing loop on SDL's display-less driver: windows follow their entities, SDL's events become window
// and input messages, and failures end the run with an error instead of hanging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/button_input.hpp"
#include "engine/input/keyboard.hpp"
#include "engine/input/mouse.hpp"
#include "engine/window/cursor.hpp"
#include "engine/window/monitor.hpp"
#include "engine/window/raw_window_handle.hpp"
#include "engine/window/sdl_input.hpp"
#include "engine/window/tests/sdl_test_app.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_events.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using engine::Entity;
using engine::KeyCode;
using engine::Window;
using engine::World;

Entity primary_of(World& world) {
    engine::WorldQuery<Entity, engine::With<engine::PrimaryWindow>> q(world);
    return *q.get().single();
}

SDL_Window* os_window(World& world, Entity e) {
    return engine::raw_window(world.resource<engine::RawWindowHandles>(), e);
}

std::string os_title(World& world, Entity e) {
    SDL_Window* w = os_window(world, e);
    return w ? SDL_GetWindowTitle(w) : "<no window>";
}

glm::ivec2 os_size(World& world, Entity e) {
    glm::ivec2 size(-1);
    if (SDL_Window* w = os_window(world, e))
        SDL_GetWindowSizeInPixels(w, &size.x, &size.y);
    return size;
}

engine::WindowPlugin window_plugin(std::string title, std::uint32_t width, std::uint32_t height) {
    engine::WindowPlugin plugin;
    plugin.primary_window = Window{.title = std::move(title), .resolution = engine::WindowResolution(width, height)};
    return plugin;
}

engine::SdlWindowPlugin plain_windows() {
    engine::SdlWindowPlugin plugin;
    plugin.vulkan = false;
    return plugin;
}

void end_run(World& world) {
    world.write_message(engine::AppExit::success());
}

// What the steps saw of the frame's messages.
struct Seen {
    std::vector<engine::KeyboardInput> keys;
    std::vector<std::string> text;
    std::vector<engine::MouseWheel> wheels;
    std::vector<engine::CursorMoved> moves;
    std::vector<engine::WindowFocused> focus;
    std::vector<engine::WindowResized> resizes;
    std::vector<Entity> created;
};

void collect(engine::MessageReader<engine::KeyboardInput> keys, engine::MessageReader<engine::TextInput> text,
             engine::MessageReader<engine::MouseWheel> wheels, engine::MessageReader<engine::CursorMoved> moves,
             engine::MessageReader<engine::WindowFocused> focus, engine::MessageReader<engine::WindowResized> resizes,
             engine::MessageReader<engine::WindowCreated> created, engine::ResMut<Seen> seen) {
    Seen& s = seen.write();
    for (const auto& m : keys.read())
        s.keys.push_back(m);
    for (const auto& m : text.read())
        s.text.push_back(m.text);
    for (const auto& m : wheels.read())
        s.wheels.push_back(m);
    for (const auto& m : moves.read())
        s.moves.push_back(m);
    for (const auto& m : focus.read())
        s.focus.push_back(m);
    for (const auto& m : resizes.read())
        s.resizes.push_back(m);
    for (const auto& m : created.read())
        s.created.push_back(m.window);
}

TEST(SdlWindows, OperatingSystemWindowsFollowTheirEntities) {
    engine::App app;
    window_test::build_sdl_app(app, "dummy", window_plugin("first", 800, 600), plain_windows());
    app.init_resource<Seen>();
    app.add_systems(engine::Update, engine::system(collect).before(window_test::run_script));
    Entity second;
    std::vector<std::string> titles;
    window_test::add_steps(
        app, {[&](World& w) {
                  Entity primary = primary_of(w);
                  titles.push_back(os_title(w, primary));
                  EXPECT_EQ(os_size(w, primary), glm::ivec2(800, 600));
                  // The display-less driver has one 1024 x 768 monitor that reports no refresh rate.
                  const auto& monitors = w.resource<engine::Monitors>().monitors;
                  ASSERT_EQ(monitors.size(), 1u);
                  EXPECT_EQ(monitors[0].physical_size, glm::uvec2(1024, 768));
                  EXPECT_FALSE(monitors[0].refresh_rate_millihertz);
                  second = w.spawn(Window{.title = "second", .resolution = engine::WindowResolution(320, 200)});
              },
              [&](World& w) {
                  titles.push_back(os_title(w, second));
                  EXPECT_EQ(engine::drawable_size(w.resource<engine::RawWindowHandles>(), second),
                            glm::uvec2(320, 200));
                  Window& primary = w.get_mut<Window>(primary_of(w)).write();
                  primary.title = "renamed";
                  primary.resolution.set_physical_resolution(1024, 768);
                  w.despawn(second);
              },
              [&](World& w) {
                  Entity primary = primary_of(w);
                  titles.push_back(os_title(w, primary));
                  EXPECT_EQ(os_size(w, primary), glm::ivec2(1024, 768));
                  EXPECT_EQ(w.get<Window>(primary)->resolution.physical_size(), glm::uvec2(1024, 768));
                  EXPECT_EQ(os_window(w, second), nullptr);
                  EXPECT_EQ(w.resource<engine::RawWindowHandles>().windows.size(), 1u);
                  EXPECT_EQ(w.resource<Seen>().created, (std::vector<Entity>{primary, second}));
                  end_run(w);
              }});
    EXPECT_EQ(app.run(), engine::AppExit::success());
    EXPECT_EQ(titles, (std::vector<std::string>{"first", "second", "renamed"}));
}

SDL_Event window_event(Uint32 id, SDL_WindowEventID kind, Sint32 data1 = 0, Sint32 data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = static_cast<Uint8>(kind);
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event wheel_event(Uint32 id, float x, float y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.direction = direction;
    return e;
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Events are pushed into SDL's queue as the system would put them there; the loop takes them at the start of the
// next frame. The last one, a close request, ends the run through the exit condition.
TEST(SdlWindows, EventsBecomeWindowAndInputMessages) {
    engine::App app;
    window_test::build_sdl_app(app, "dummy", window_plugin("events", 640, 480), plain_windows());
    app.init_resource<Seen>();
    app.add_systems(engine::Update, engine::system(collect).before(window_test::run_script));
    Uint32 id = 0;
    bool closed_by_request = false;
    window_test::add_steps(app, {[&](World& w) {
                                     id = SDL_GetWindowID(os_window(w, primary_of(w)));
                                     SDL_Event key{};
                                     key.type = SDL_KEYDOWN;
                                     key.key.windowID = id;
                                     key.key.state = SDL_PRESSED;
                                     key.key.keysym.scancode = SDL_SCANCODE_A;
                                     key.key.keysym.sym = SDLK_a;
                                     push(key);
                                     SDL_Event text{};
                                     text.type = SDL_TEXTINPUT;
                                     text.text.windowID = id;
                                     std::snprintf(text.text.text, sizeof text.text.text, "%s", "é");
                                     push(text);
                                     SDL_Event button{};
                                     button.type = SDL_MOUSEBUTTONDOWN;
                                     button.button.windowID = id;
                                     button.button.button = SDL_BUTTON_RIGHT;
                                     button.button.state = SDL_PRESSED;
                                     push(button);
                                     push(wheel_event(id, 0.0f, 1.5f, SDL_MOUSEWHEEL_NORMAL));
                                     push(wheel_event(id, -0.5f, 1.0f, SDL_MOUSEWHEEL_FLIPPED));
                                     SDL_Event motion{};
                                     motion.type = SDL_MOUSEMOTION;
                                     motion.motion.windowID = id;
                                     motion.motion.x = 10;
                                     motion.motion.y = 20;
                                     push(motion);
                                     motion.motion.x = 13;
                                     motion.motion.y = 24;
                                     push(motion);
                                     push(window_event(id, SDL_WINDOWEVENT_FOCUS_GAINED));
                                 },
                                 [&](World& w) {
                                     Entity primary = primary_of(w);
                                     const Seen& seen = w.resource<Seen>();
                                     const auto& keys = w.resource<engine::ButtonInput<KeyCode>>();
                                     EXPECT_TRUE(keys.just_pressed(KeyCode::KeyA));
                                     ASSERT_EQ(seen.keys.size(), 1u);
                                     EXPECT_EQ(seen.keys[0].logical_key, "a");
                                     EXPECT_EQ(seen.keys[0].window, primary);
                                     EXPECT_EQ(seen.text, std::vector<std::string>{"é"});
                                     EXPECT_TRUE(w.resource<engine::ButtonInput<engine::MouseButton>>().pressed(
                                         engine::MouseButton::right()));

                                     // Wheel amounts are lines, fractional where the device reports them; a flipped
                                     // wheel is turned back.
                                     ASSERT_EQ(seen.wheels.size(), 2u);
                                     EXPECT_EQ(seen.wheels[0].unit, engine::MouseScrollUnit::Line);
                                     EXPECT_FLOAT_EQ(seen.wheels[0].y, 1.5f);
                                     EXPECT_FLOAT_EQ(seen.wheels[1].x, 0.5f);
                                     EXPECT_FLOAT_EQ(seen.wheels[1].y, -1.0f);

                                     ASSERT_EQ(seen.moves.size(), 2u);
                                     EXPECT_FALSE(seen.moves[0].delta);
                                     EXPECT_EQ(seen.moves[1].delta, glm::vec2(3.0f, 4.0f));
                                     const Window* window = w.get<Window>(primary);
                                     EXPECT_EQ(window->physical_cursor_position, glm::vec2(13.0f, 24.0f));
                                     EXPECT_TRUE(window->focused);
                                     ASSERT_EQ(seen.focus.size(), 1u);
                                     EXPECT_TRUE(seen.focus[0].focused);
                                     push(window_event(id, SDL_WINDOWEVENT_LEAVE));
                                 },
                                 [&](World& w) {
                                     EXPECT_FALSE(w.get<Window>(primary_of(w))->physical_cursor_position);
                                     push(window_event(id, SDL_WINDOWEVENT_CLOSE));
                                     closed_by_request = true;
                                 }});
    EXPECT_EQ(app.run(), engine::AppExit::success());
    EXPECT_TRUE(closed_by_request);
}

// The system resized the window: the component follows and a resize in logical pixels is reported.
TEST(SdlWindows, SizeChangesBySystemAreReadBack) {
    engine::App app;
    window_test::build_sdl_app(app, "dummy", window_plugin("resize", 640, 480), plain_windows());
    app.init_resource<Seen>();
    app.add_systems(engine::Update, engine::system(collect).before(window_test::run_script));
    window_test::add_steps(app, {[&](World& w) {
                                     Entity primary = primary_of(w);
                                     w.get_mut<Window>(primary).write().resolution.set_scale_factor_override(2.0f);
                                     // As a window manager would: behind the program's back.
                                     SDL_SetWindowSize(os_window(w, primary), 500, 300);
                                 },
                                 [&](World& w) {
                                     const Window* window = w.get<Window>(primary_of(w));
                                     EXPECT_EQ(window->resolution.physical_size(), glm::uvec2(500, 300));
                                     const Seen& seen = w.resource<Seen>();
                                     ASSERT_FALSE(seen.resizes.empty());
                                     EXPECT_FLOAT_EQ(seen.resizes.back().width, 250.0f);
                                     EXPECT_FLOAT_EQ(seen.resizes.back().height, 150.0f);
                                     end_run(w);
                                 }});
    EXPECT_EQ(app.run(), engine::AppExit::success());
}

TEST(SdlWindows, InvalidCursorImagesAreRefusedWithTheirReason) {
    kelvane_testing::logging::LogCapture logs;
    engine::App app;
    window_test::build_sdl_app(app, "dummy", window_plugin("cursor", 320, 200), plain_windows());
    window_test::add_steps(app, {[&](World& w) {
                                     engine::CustomCursorImage bad{2, 2, std::vector<std::uint8_t>(15, 0xFF), 1, 1};
                                     w.insert(primary_of(w), engine::CursorIcon::custom(bad));
                                 },
                                 end_run});
    EXPECT_EQ(app.run(), engine::AppExit::success());
    EXPECT_EQ(logs.count("cursor image refused; showing the default cursor", "reason",
                         engine::to_string(engine::CursorImageError::PixelDataTooShort)),
              1u);
}

TEST(SdlWindows, AWindowThatCannotOpenEndsTheRunWithAnError) {
    kelvane_testing::logging::LogCapture logs;
    engine::App app;
    // The display-less driver cannot make windows for Vulkan.
    window_test::build_sdl_app(app, "dummy", window_plugin("vulkan", 320, 200), engine::SdlWindowPlugin{});
    EXPECT_EQ(app.run(), engine::AppExit::error());
    EXPECT_EQ(logs.count("could not open a window; ending the application", "title", "vulkan"), 1u);
    // The system's reason is kept for the program's report.
    const auto* failure = app.world().get_resource<engine::WindowOpenFailure>();
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->reason.find("Vulkan"), std::string::npos) << failure->reason;
}

TEST(SdlWindows, VideoThatCannotStartEndsTheRunWithAnError) {
    kelvane_testing::logging::LogCapture logs;
    engine::App app;
    window_test::build_sdl_app(app, "no-such-driver", window_plugin("none", 320, 200), plain_windows());
    EXPECT_EQ(app.run(), engine::AppExit::error());
    EXPECT_TRUE(logs.contains("could not initialise video"));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const auto* failure = app.world().get_resource<engine::WindowOpenFailure>();
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->reason.find("no-such-driver"), std::string::npos) << failure->reason;
}

TEST(SdlInput, ScancodesNameTheKeyAtTheirPosition) {
    const std::vector<std::pair<int, KeyCode>> cases = {
        {SDL_SCANCODE_A, KeyCode::KeyA},
        {SDL_SCANCODE_Z, KeyCode::KeyZ},
        {SDL_SCANCODE_1, KeyCode::Digit1},
        {SDL_SCANCODE_9, KeyCode::Digit9},
        {SDL_SCANCODE_0, KeyCode::Digit0},
        {SDL_SCANCODE_F1, KeyCode::F1},
        {SDL_SCANCODE_F12, KeyCode::F12},
        {SDL_SCANCODE_F13, KeyCode::F13},
        {SDL_SCANCODE_F24, KeyCode::F24},
        {SDL_SCANCODE_KP_1, KeyCode::Numpad1},
        {SDL_SCANCODE_KP_9, KeyCode::Numpad9},
        {SDL_SCANCODE_KP_0, KeyCode::Numpad0},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_RGUI, KeyCode::SuperRight},
        {SDL_SCANCODE_UP, KeyCode::ArrowUp},
        {SDL_SCANCODE_UNKNOWN, KeyCode::Unidentified},
        {SDL_SCANCODE_POWER, KeyCode::Unidentified},
    };
    for (auto [scancode, key] : cases)
        EXPECT_EQ(engine::sdl::key_code_from_scancode(scancode), key) << scancode;
}

TEST(SdlInput, KeySymbolsGiveTheTextTheyType) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {SDLK_a, "a"},     {SDLK_SPACE, " "}, {0xE9, "é"},     {0x20AC, "€"}, {0x1F600, "😀"}, {SDLK_RETURN, ""},
        {SDLK_DELETE, ""}, {SDLK_F1, ""},     {SDLK_LEFT, ""}, {0xD800, ""},  {0x110000, ""}, {-1, ""},
    };
    for (const auto& [keycode, text] : cases)
        EXPECT_EQ(engine::sdl::logical_key_text(keycode), text) << keycode;
}

}  // namespace
