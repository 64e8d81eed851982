// The standard material: a base colour (times an optional texture), optional emission, lit by the scene's lights
// or unlit, with an alpha mode and single- or double-sided faces. `MeshMaterial3d` gives a mesh entity its
// material.
#pragma once

#include <optional>
#include <variant>

#include "engine/asset/handle.hpp"
#include "engine/render/color.hpp"
#include "engine/render/image.hpp"

namespace engine {

namespace alpha_mode {
// Alpha is ignored; the surface is fully opaque.
struct Opaque {
    friend bool operator==(const Opaque&, const Opaque&) = default;
};
// Fragments with alpha below the cutoff are discarded; the rest are opaque.
struct Mask {
    float cutoff = 0.5f;
    friend bool operator==(const Mask&, const Mask&) = default;
};
// Blended over what was drawn before, back to front, without writing depth.
struct Blend {
    friend bool operator==(const Blend&, const Blend&) = default;
};
}  // namespace alpha_mode

using AlphaMode = std::variant<alpha_mode::Opaque, alpha_mode::Mask, alpha_mode::Blend>;

struct StandardMaterial {
    Color base_color = Color::WHITE;
    // Multiplies the base colour; sampled with the image's own sampler settings at UV_0.
    std::optional<Handle<Image>> base_color_texture;
    // Added after lighting; black for none.
    Color emissive = Color::BLACK;
    // Shows the base colour as it is, without lights.
    bool unlit = false;
    AlphaMode alpha_mode = alpha_mode::Opaque{};
    // Back faces are drawn too (lit with the flipped normal); otherwise they are culled.
    bool double_sided = false;
};

struct MeshMaterial3d {
    Handle<StandardMaterial> handle;
};

}  // namespace engine
