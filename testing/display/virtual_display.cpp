#include "testing/display/virtual_display.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

// Xlib's macros clash with ordinary names: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelvane_testing::display {

namespace {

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
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XCloseDisplay(d);
    return true;
}

std::string read_display_number(int fd) {
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[16];
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
        number.pop_back();
    return number;
}

std::string window_title(Display* d, Window w) {
    Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

std::optional<WindowInfo> find_window(Display* d, Window w, const std::string& title) {
    if (window_title(d, w) == title) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(d, w, &attributes);
        return WindowInfo{w, title, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height)};
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return std::nullopt;
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    for (Window child : list)
        if (auto found = find_window(d, child, title))
            return found;
    return std::nullopt;
}

int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int server, std::string name, std::optional<std::string> previous)
    : server_(server), name_(std::move(name)), previous_(std::move(previous)) {}

std::unique_ptr<VirtualDisplay> VirtualDisplay::acquire(std::string& reason) {
    const char* current = std::getenv("DISPLAY");
    std::optional<std::string> previous = current ? std::optional<std::string>(current) : std::nullopt;
    if (previous && !previous->empty() && server_reachable())
        return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(-1, *previous, previous));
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
    std::string number = read_display_number(fds[0]);
    ::close(fds[0]);
    auto display = std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + number, previous));
    if (number.empty()) {
        reason = "Xvfb did not report a display in time";
        return nullptr;
    }
    ::setenv("DISPLAY", display->name_.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    if (server_ <= 0)
        return;
    if (previous_)
        ::setenv("DISPLAY", previous_->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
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

std::optional<WindowInfo> wait_for_window(const std::string& title, std::chrono::milliseconds timeout) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return std::nullopt;
    auto previous_handler = XSetErrorHandler(ignore_x_errors);
    std::optional<WindowInfo> found;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        found = find_window(d, DefaultRootWindow(d), title);
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XSetErrorHandler(previous_handler);
    XCloseDisplay(d);
    return found;
}

bool request_window_close(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

}  // namespace kelvane_testing::display
