// Cameras: what is drawn (Camera3d draws meshes, Camera2d overlays 2D content), where (a window or an image,
// optionally a viewport of it), in which order, how the target is cleared, and the projection.
#pragma once

#include <cstdint>
#include <numbers>
#include <optional>
#include <variant>

#include <glm/glm.hpp>

#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/render/color.hpp"
#include "engine/render/image.hpp"

namespace engine {

// A rectangle of the target in physical pixels, from its top-left corner.
struct Viewport {
    glm::uvec2 physical_position{0, 0};
    glm::uvec2 physical_size{0, 0};
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The clear colour of cameras whose own setting is ClearColorConfig::Default. A resource.
struct ClearColor {
    Color color = Color::srgb(0.17f, 0.17f, 0.17f);
};

namespace clear_color_config {
// Clears with the ClearColor resource.
struct Default {
    friend bool operator==(const Default&, const Default&) = default;
};
// Clears with this colour.
struct Custom {
    Color color;
    friend bool operator==(const Custom&, const Custom&) = default;
};
// Keeps what earlier cameras drew on the same target.
struct None {
    friend bool operator==(const None&, const None&) = default;
};
}  // namespace clear_color_config

using ClearColorConfig =
    std::variant<clear_color_config::Default, clear_color_config::Custom, clear_color_config::None>;

// A window entity; none means the entity marked PrimaryWindow.
struct WindowTarget {
    std::optional<Entity> window;
    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};
// An off-screen image (RGBA8, sRGB or linear). Its size is the image's.
struct ImageTarget {
    Handle<Image> image;
    friend bool operator==(const ImageTarget&, const ImageTarget&) = default;
};
using RenderTarget = std::variant<WindowTarget, ImageTarget>;

struct Camera {
    // Cameras draw in ascending order (ties: entity order); a later camera on the same target draws over earlier
    // ones.
    std::int32_t order = 0;
    bool is_active = true;
    // Draws into this part of the target only; the whole target when none.
    std::optional<Viewport> viewport;
    ClearColorConfig clear_color = clear_color_config::Default{};
    RenderTarget target = WindowTarget{};
};

// Draws meshes with their materials and the scene's lights, with a depth buffer.
struct Camera3d {};
// Draws 2D content. Nothing 2D is drawn yet; the camera clears (or keeps) its viewport.
struct Camera2d {};

struct PerspectiveProjection {
    float fov_y = std::numbers::pi_v<float> / 4.0f;  // radians
    // Width over height; set from the viewport (or target) size each frame.
    float aspect_ratio = 1.0f;
    float near = 0.1f;
    float far = 1000.0f;
    friend bool operator==(const PerspectiveProjection&, const PerspectiveProjection&) = default;
};

// How many world units an orthographic view shows.
enum class OrthographicScaling : std::uint8_t {
    // One unit per physical pixel (times `scale`).
    WindowSize,
    // `scale` units from the bottom to the top of the viewport; the width follows the aspect ratio.
    FixedVertical,
};

struct OrthographicProjection {
    OrthographicScaling scaling = OrthographicScaling::WindowSize;
    float scale = 1.0f;
    float near = -1000.0f;
    float far = 1000.0f;
    // The visible area in view space (left, bottom, right, top), computed from the viewport size.
    glm::vec4 area{-0.5f, -0.5f, 0.5f, 0.5f};
    friend bool operator==(const OrthographicProjection&, const OrthographicProjection&) = default;
};

// A Camera's projection; Camera3d defaults to perspective, Camera2d to orthographic.
struct Projection {
    std::variant<PerspectiveProjection, OrthographicProjection> value;

    static Projection perspective(PerspectiveProjection p = {}) { return Projection{p}; }
    static Projection orthographic(OrthographicProjection o = {}) { return Projection{o}; }

    // Adapts the aspect ratio or area to a viewport of this size (ignored when either side is zero).
    void update(float width, float height);
    // View space (right-handed, -Z forward, +Y up) to Vulkan clip space (+Y down, depth 0 at near, 1 at far).
    glm::mat4 clip_from_view() const;
    friend bool operator==(const Projection&, const Projection&) = default;
};

}  // namespace engine
