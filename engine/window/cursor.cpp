#include "engine/window/cursor.hpp"

#include "engine/window/window.hpp"

namespace engine {

std::string_view to_string(CursorImageError error) {
    switch (error) {
        case CursorImageError::EmptyImage:
            return "cursor image is empty";
        case CursorImageError::ImageTooLarge:
            return "cursor image is larger than 4096 pixels on a side";
        case CursorImageError::PixelDataTooShort:
            return "cursor image has fewer pixel bytes than width x height x 4";
        case CursorImageError::HotspotOutsideImage:
            return "cursor hotspot lies outside the image";
    }
    return "unknown cursor image error";
}

tl::expected<void, CursorImageError> validate_cursor_image(const CustomCursorImage& image) {
    if (image.width == 0 || image.height == 0)
        return tl::unexpected(CursorImageError::EmptyImage);
    if (image.width > kMaxCursorSide || image.height > kMaxCursorSide)
        return tl::unexpected(CursorImageError::ImageTooLarge);
    std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    if (image.rgba.size() / 4 < pixels)
        return tl::unexpected(CursorImageError::PixelDataTooShort);
    if (image.hotspot_x >= image.width || image.hotspot_y >= image.height)
        return tl::unexpected(CursorImageError::HotspotOutsideImage);
    return {};
}

bool inject_cursor(World& world, Entity window, std::optional<glm::vec2> position) {
    Mut<Window> w = world.get_mut<Window>(window);
    if (!w)
        return false;
    std::optional<glm::vec2> previous = w->physical_cursor_position;
    w.write().physical_cursor_position = position;
    if (position) {
        std::optional<glm::vec2> delta;
        if (previous)
            delta = *position - *previous;
        world.write_message(CursorMoved{window, *position, delta});
    }
    return true;
}

}  // namespace engine
