// A real window on an X server: the one named by DISPLAY, or a private Xvfb started for the test. The window's
// title and size are read back from the server, and a close request is sent the way a window manager sends it
// (WM_DELETE_WINDOW); the application must then end by itself.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/window/raw_window_handle.hpp"
#include "engine/window/tests/sdl_test_app.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_events.hpp"
#include "testing/display/virtual_display.hpp"

// Xlib defines macros (None, Always, ...) that clash with the engine's names: it comes last.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using engine::Entity;
using engine::World;

// What the test reads from the X server about the window, through its own connection.
struct ServerView {
    std::string title;
    std::string net_wm_name;
    int width = 0;
    int height = 0;
    bool close_sent = false;
};

ServerView inspect_and_request_close(::Window window) {
    ServerView view;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return view;
    // The title as the window manager reads it: WM_NAME, converted to UTF-8 from whatever encoding it is in.
    XTextProperty name{};
    if (XGetWMName(display, window, &name) && name.value) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display, &name, &list, &count) == Success && count > 0)
            view.title = list[0];
        if (list)
            XFreeStringList(list);
        XFree(name.value);
    }
    // The title window managers prefer when a window has it.
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        view.net_wm_name.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes)) {
        view.width = attributes.width;
        view.height = attributes.height;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    view.close_sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return view;
}

struct CloseRequests {
    int count = 0;
};

TEST(X11Window, OpensWithItsTitleAndSizeAndEndsWhenTheWindowManagerClosesIt) {
    std::string reason;
    auto display = kelvane_testing::display::VirtualDisplay::acquire(reason);
    if (!display) {
        if (reason.rfind("no X server", 0) == 0)
            GTEST_SKIP() << reason;
        FAIL() << reason;
    }

    const std::string title = "Kelvane — game files unavailable";
    ServerView view;
    std::string sdl_title;
    glm::ivec2 sdl_size(0);
    {
        engine::App app;
        engine::WindowPlugin window;
        window.primary_window = engine::Window{.title = title,
                                               .resolution = engine::WindowResolution(1600, 900),
                                               .present_mode = engine::PresentMode::AutoNoVsync};
        engine::SdlWindowPlugin sdl;
        sdl.vulkan = false;
        window_test::build_sdl_app(app, "x11", std::move(window), std::move(sdl));
        app.init_resource<CloseRequests>();
        app.add_systems(engine::Update, [](engine::MessageReader<engine::WindowCloseRequested> requests,
                                           engine::ResMut<CloseRequests> seen) {
            seen.write().count += static_cast<int>(requests.len());
            requests.clear();
        });
        window_test::add_steps(app, {[&](World& w) {
                                   engine::WorldQuery<Entity, engine::With<engine::PrimaryWindow>> primary(w);
                                   SDL_Window* handle = engine::raw_window(w.resource<engine::RawWindowHandles>(),
                                                                           *primary.get().single());
                                   ASSERT_NE(handle, nullptr);
                                   sdl_title = SDL_GetWindowTitle(handle);
                                   SDL_GetWindowSizeInPixels(handle, &sdl_size.x, &sdl_size.y);
                                   SDL_SysWMinfo info;
                                   SDL_VERSION(&info.version);
                                   ASSERT_TRUE(SDL_GetWindowWMInfo(handle, &info)) << SDL_GetError();
                                   ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
                                   view = inspect_and_request_close(info.info.x11.window);
                               }});
        EXPECT_EQ(app.run(), engine::AppExit::success()) << "the close request ends the application";
        EXPECT_EQ(app.world().resource<CloseRequests>().count, 1);
    }
    EXPECT_EQ(sdl_title, title);
    EXPECT_EQ(sdl_size, glm::ivec2(1600, 900));
    EXPECT_EQ(view.title, title);
    EXPECT_EQ(view.net_wm_name, title);
    EXPECT_EQ(view.width, 1600);
    EXPECT_EQ(view.height, 900);
    EXPECT_TRUE(view.close_sent);
}

}  // namespace
