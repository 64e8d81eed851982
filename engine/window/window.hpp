// Windows as entities: a Window component describes what the operating-system window should be (title, size,
// present mode, cursor, position, mode) and carries what the system reports back (focus, cursor position). The
// windowing backend creates the operating-system window and keeps it in step with the component.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

// How frames are presented. The Auto modes pick the best available mode with or without waiting for vertical
// synchronisation; the others ask for one mode exactly.
enum class PresentMode : std::uint8_t { AutoVsync, AutoNoVsync, Fifo, Immediate, Mailbox };

enum class WindowMode : std::uint8_t { Windowed, BorderlessFullscreen, Fullscreen };

// None: the cursor moves freely. Confined: it cannot leave the window. Locked: it stays where it is, and only
// raw mouse motion reports movement.
enum class CursorGrabMode : std::uint8_t { None, Confined, Locked };

struct CursorOptions {
    bool visible = true;
    CursorGrabMode grab_mode = CursorGrabMode::None;
    friend bool operator==(const CursorOptions&, const CursorOptions&) = default;
};

// Where the window's top-left corner goes on the desktop, in desktop coordinates.
struct WindowPosition {
    enum class Kind : std::uint8_t { Automatic, Centered, At };
    Kind kind = Kind::Automatic;
    glm::ivec2 at{0, 0};

    static WindowPosition automatic() { return {}; }
    static WindowPosition centered() { return {Kind::Centered, {0, 0}}; }
    static WindowPosition at_position(glm::ivec2 position) { return {Kind::At, position}; }
    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The window's drawable size in physical pixels and the scale factor between physical and logical pixels. The
// scale factor is the override when one is set, otherwise the one the operating system reports.
class WindowResolution {
public:
    WindowResolution() = default;  // 1280 x 720 physical pixels
    WindowResolution(std::uint32_t physical_width, std::uint32_t physical_height);

    std::uint32_t physical_width() const { return physical_width_; }
    std::uint32_t physical_height() const { return physical_height_; }
    glm::uvec2 physical_size() const { return {physical_width_, physical_height_}; }
    // Logical size: physical size over the scale factor.
    float width() const { return static_cast<float>(physical_width_) / scale_factor(); }
    float height() const { return static_cast<float>(physical_height_) / scale_factor(); }
    glm::vec2 size() const { return {width(), height()}; }

    float scale_factor() const { return scale_factor_override_.value_or(base_scale_factor_); }
    float base_scale_factor() const { return base_scale_factor_; }
    std::optional<float> scale_factor_override() const { return scale_factor_override_; }

    void set_physical_resolution(std::uint32_t width, std::uint32_t height);
    // Sets the logical size; the physical size is it times the scale factor, rounded.
    void set(float width, float height);
    // A factor that is not a positive finite number is refused (logged) and changes nothing; returns whether it
    // was taken.
    bool set_scale_factor_override(std::optional<float> factor);
    // The operating system's factor; set by the windowing backend.
    bool set_base_scale_factor(float factor);

    friend bool operator==(const WindowResolution&, const WindowResolution&) = default;

private:
    std::uint32_t physical_width_ = 1280;
    std::uint32_t physical_height_ = 720;
    float base_scale_factor_ = 1.0f;
    std::optional<float> scale_factor_override_;
};

struct Window {
    std::string title = "app";
    WindowResolution resolution{};
    PresentMode present_mode = PresentMode::Fifo;
    WindowMode mode = WindowMode::Windowed;
    WindowPosition position{};
    bool resizable = true;
    CursorOptions cursor_options{};

    // Reported by the operating system; writing them changes nothing there.
    bool focused = false;
    // Where the cursor is over the window, in physical pixels from the top-left corner; none when it is outside.
    std::optional<glm::vec2> physical_cursor_position{};

    float width() const { return resolution.width(); }
    float height() const { return resolution.height(); }
    std::uint32_t physical_width() const { return resolution.physical_width(); }
    std::uint32_t physical_height() const { return resolution.physical_height(); }
    float scale_factor() const { return resolution.scale_factor(); }
    // The cursor position in logical pixels.
    std::optional<glm::vec2> cursor_position() const;

    friend bool operator==(const Window&, const Window&) = default;
};

// Marks the application's main window.
struct PrimaryWindow {};

}  // namespace engine
