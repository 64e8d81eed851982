#include "zoo-state/terrain/terrain_water_ray_animation.hpp"

#include <cmath>

namespace kelvane_zoo_state::terrain {
namespace {

// p + rate x dt wrapped into [0, 1]; exactly 1 stays 1 until the next advance moves it above.
void advance_phase(float& phase, float rate, float dt) {
    const float sum = phase + rate * dt;
    if (sum < 0.0f)
        phase = std::fmod(sum, 1.0f) + 1.0f;
    else if (sum > 1.0f)
        phase = std::fmod(sum, 1.0f);
    else
        phase = sum;
}

}  // namespace

void advance_water_light_ray_animation(TerrainWaterRayAnimation& animation, float dt, bool second_pair_enabled) {
    if (!(dt > 0.0f))
        return;
    auto& m = animation.transforms;
    constexpr float kSeventh = 1.0f / 7.0f;
    advance_phase(m[0][kTextureTransformOffsetU], 0.2f, dt);
    advance_phase(m[1][kTextureTransformOffsetU], kSeventh, dt);
    if (second_pair_enabled) {
        advance_phase(m[2][kTextureTransformOffsetU], 0.2f * 0.47f, dt);
        advance_phase(m[3][kTextureTransformOffsetU], kSeventh * 0.51f, dt);
    }
    advance_phase(animation.wobble_phase, 0.7f, dt);
    constexpr float kTwoPi = 6.2831855f;
    const float s = std::sin(kTwoPi * animation.wobble_phase);
    const float c = std::cos(kTwoPi * animation.wobble_phase);
    advance_phase(m[4][kTextureTransformOffsetU], 0.1f, dt);
    m[4][kTextureTransformOffsetV] = 0.01f * s;
    advance_phase(m[5][kTextureTransformOffsetU], 0.11f, dt);
    m[5][kTextureTransformOffsetV] = 0.01f * c;
}

}  // namespace kelvane_zoo_state::terrain
