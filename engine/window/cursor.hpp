// The cursor over a window: its image (a system cursor or an RGBA image with a hotspot), the message that reports
// its movement, and the helper that injects a cursor position.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <tl/expected.hpp>

#include "engine/ecs/ecs.hpp"

namespace engine {

enum class SystemCursorIcon : std::uint8_t {
    Default,
    Pointer,
    Text,
    Crosshair,
    Move,
    Wait,
    Progress,
    NotAllowed,
    ResizeEw,
    ResizeNs,
    ResizeNwse,
    ResizeNesw,
};

// A cursor image: width x height pixels of 8-bit RGBA, rows top to bottom, and the hotspot (the pixel that
// points), counted from the top-left corner.
struct CustomCursorImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t hotspot_x = 0;
    std::uint32_t hotspot_y = 0;
    friend bool operator==(const CustomCursorImage&, const CustomCursorImage&) = default;
};

enum class CursorImageError : std::uint8_t { EmptyImage, ImageTooLarge, PixelDataTooShort, HotspotOutsideImage };

inline constexpr std::uint32_t kMaxCursorSide = 4096;

std::string_view to_string(CursorImageError error);

// An image the backend can show: not empty, at most kMaxCursorSide pixels on a side, with at least
// width x height x 4 bytes, and its hotspot inside.
tl::expected<void, CursorImageError> validate_cursor_image(const CustomCursorImage& image);

// The cursor shown while the pointer is over the window entity that carries it. A window without one shows the
// default system cursor; an image that fails validation is logged and the default is shown instead.
struct CursorIcon {
    std::variant<SystemCursorIcon, CustomCursorImage> icon = SystemCursorIcon::Default;

    static CursorIcon system(SystemCursorIcon kind) { return CursorIcon{kind}; }
    static CursorIcon custom(CustomCursorImage image) { return CursorIcon{std::move(image)}; }
    friend bool operator==(const CursorIcon&, const CursorIcon&) = default;
};

// The cursor moved over a window. Position in physical pixels from the window's top-left corner; delta from the
// previous position over the same window, none when the cursor just entered it.
struct CursorMoved {
    Entity window;
    glm::vec2 position{0.0f};
    std::optional<glm::vec2> delta;
};

// Puts the cursor of `window` at `position` (physical pixels; none: outside the window) as the backend does:
// the Window's cursor position is set and, for a position, CursorMoved is written. False when the entity has no
// Window.
bool inject_cursor(World& world, Entity window, std::optional<glm::vec2> position);

}  // namespace engine
