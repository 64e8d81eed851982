// An X server for tests that open real windows: the one in DISPLAY when it answers, otherwise a private Xvfb on a
// free display number (which dies with the test process). DISPLAY names it while the object lives.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace kelvane_testing::display {

class VirtualDisplay {
public:
    // A display, or nullptr with `reason` saying why none could be had (no server and no Xvfb).
    static std::unique_ptr<VirtualDisplay> acquire(std::string& reason);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    VirtualDisplay(int server, std::string name, std::optional<std::string> previous);
    int server_;  // Xvfb's process id, or -1 for the caller's own server
    std::string name_;
    std::optional<std::string> previous_;
};

struct WindowInfo {
    unsigned long id = 0;
    std::string title;
    unsigned width = 0;
    unsigned height = 0;
};

// Waits until a top-level window with exactly this title (UTF-8) exists on DISPLAY; none after the timeout.
std::optional<WindowInfo> wait_for_window(const std::string& title, std::chrono::milliseconds timeout);

// Asks the window to close the way a window manager does (a WM_DELETE_WINDOW client message).
bool request_window_close(unsigned long window);

}  // namespace kelvane_testing::display
