// The scrolling texture transforms of the underwater light-ray effect, moved on by the frame time.
#pragma once

#include <array>

namespace kelvane_zoo_state::terrain {

// A 4 x 4 texture transform stored row by row (D3D9 convention); for two-component texture coordinates the
// elements of the third row's first two columns are the horizontal and vertical offsets.
using TextureTransform = std::array<float, 16>;
inline constexpr std::size_t kTextureTransformOffsetU = 8;
inline constexpr std::size_t kTextureTransformOffsetV = 9;

// Component of each light-ray effect entity: "TextureTransform0" and "TextureTransform1" of its three passes (in
// pairs), and the phase of the third pair's sideways wobble. The presentation that creates it sets the transforms;
// the animation moves only their offsets and the wobble.
struct TerrainWaterRayAnimation {
    std::array<TextureTransform, 6> transforms{};
    float wobble_phase = 0.0f;  // 0 to 1
};

// Moves the offsets on by `dt` seconds; nothing changes when `dt` is not greater than 0. The second pass's pair moves
// only when `second_pair_enabled`.
void advance_water_light_ray_animation(TerrainWaterRayAnimation& animation, float dt, bool second_pair_enabled);

}  // namespace kelvane_zoo_state::terrain
