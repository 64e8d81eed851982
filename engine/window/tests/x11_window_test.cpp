// A real window on an X server: the one named by DISPLAY, or a private Xvfb started for the test on a free
// display number. The window's title and size are read back from the server, and a close request is sent the
// way a window manager sends it (WM_DELETE_WINDOW); the application must then end by itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/window/raw_window_handle.hpp"
#include "engine/window/tests/sdl_test_app.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_events.hpp"

// Xlib defines macros (None, Always, ...) that clash with the engine's names: it comes last.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using engine::Entity;
using engine::World;

constexpr auto kServerStartTimeout = std::chrono::seconds(15);

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

bool server_reachable() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

// DISPLAY for the test's lifetime: the caller's own server when it answers, otherwise a private Xvfb that dies
// with the test process and is stopped when this goes.
class TestDisplay {
public:
    // Empty `reason` and a display, or a reason why none could be had.
    static std::unique_ptr<TestDisplay> acquire(std::string& reason) {
        if (const char* display = std::getenv("DISPLAY"); display && *display && server_reachable())
            return std::unique_ptr<TestDisplay>(new TestDisplay(-1));
        std::optional<std::string> xvfb = find_program("Xvfb");
        if (!xvfb) {
            reason = "no X server in DISPLAY and no Xvfb to start one";
            return nullptr;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            reason = "could not make a pipe for Xvfb";
            return nullptr;
        }
        // Everything the child needs is prepared before fork: it may only make async-signal-safe calls.
        std::string fd_text = std::to_string(fds[1]);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(fds[0]);
            int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            // -displayfd: the server picks a free display number and writes it to the pipe once it is ready.
            ::execl(xvfb->c_str(), "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
                    "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            reason = "could not start Xvfb";
            return nullptr;
        }
        auto display = std::unique_ptr<TestDisplay>(new TestDisplay(pid));
        std::string number = read_display_number(fds[0]);
        ::close(fds[0]);
        if (number.empty()) {
            reason = "Xvfb did not report a display in time";
            return nullptr;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        display->set_display_ = true;
        return display;
    }

    ~TestDisplay() {
        if (set_display_)
            ::unsetenv("DISPLAY");
        if (server_ <= 0)
            return;
        ::kill(server_, SIGTERM);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(server_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(server_, SIGKILL);
                ::waitpid(server_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    explicit TestDisplay(pid_t server) : server_(server) {}

    static std::string read_display_number(int fd) {
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char c;
            if (::read(fd, &c, 1) != 1)
                return {};  // the server exited
            if (c == '\n')
                return number;
            number += c;
        }
        return {};
    }

    pid_t server_;
    bool set_display_ = false;
};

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
    std::unique_ptr<TestDisplay> display = TestDisplay::acquire(reason);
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
