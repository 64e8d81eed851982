#include "engine/window/window.hpp"

#include <cmath>

#include "engine/log/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::window";

bool valid_factor(float factor) {
    return std::isfinite(factor) && factor > 0.0f;
}

std::uint32_t scaled(float logical, float factor) {
    double physical = std::round(static_cast<double>(logical) * static_cast<double>(factor));
    if (!(physical >= 0.0))
        return 0;  // negative or not a number
    if (physical >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<std::uint32_t>(physical);
}
}  // namespace

WindowResolution::WindowResolution(std::uint32_t physical_width, std::uint32_t physical_height)
    : physical_width_(physical_width), physical_height_(physical_height) {}

void WindowResolution::set_physical_resolution(std::uint32_t width, std::uint32_t height) {
    physical_width_ = width;
    physical_height_ = height;
}

void WindowResolution::set(float width, float height) {
    physical_width_ = scaled(width, scale_factor());
    physical_height_ = scaled(height, scale_factor());
}

bool WindowResolution::set_scale_factor_override(std::optional<float> factor) {
    if (factor && !valid_factor(*factor)) {
        log::warn(kTarget, "scale factor override refused; it must be a positive number", {{"factor", *factor}});
        return false;
    }
    scale_factor_override_ = factor;
    return true;
}

bool WindowResolution::set_base_scale_factor(float factor) {
    if (!valid_factor(factor)) {
        log::warn(kTarget, "scale factor refused; it must be a positive number", {{"factor", factor}});
        return false;
    }
    base_scale_factor_ = factor;
    return true;
}

std::optional<glm::vec2> Window::cursor_position() const {
    if (!physical_cursor_position)
        return std::nullopt;
    return *physical_cursor_position / scale_factor();
}

}  // namespace engine
