#include "zoo-state/terrain/terrain_water_ray_animation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvane_zoo_state::terrain {
namespace {

constexpr std::size_t U = kTextureTransformOffsetU;
constexpr std::size_t V = kTextureTransformOffsetV;

// Transforms with distinct values everywhere, so a write to the wrong element shows.
TerrainWaterRayAnimation marked_animation() {
    TerrainWaterRayAnimation animation;
    for (std::size_t m = 0; m < 6; ++m)
        for (std::size_t e = 0; e < 16; ++e)
            animation.transforms[m][e] = 0.001f * float(m * 16 + e);
    animation.wobble_phase = 0.1f;
    return animation;
}

bool same(const TerrainWaterRayAnimation& a, const TerrainWaterRayAnimation& b) {
    return a.transforms == b.transforms && a.wobble_phase == b.wobble_phase;
}

TEST(WaterLightRayAnimation, NoTimeNoChange) {
    for (float dt : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        auto animation = marked_animation();
        advance_water_light_ray_animation(animation, dt, true);
        EXPECT_TRUE(same(animation, marked_animation())) << dt;
    }
}

TEST(WaterLightRayAnimation, OffsetsScrollAtTheirRates) {
    auto animation = marked_animation();
    const auto before = animation;
    advance_water_light_ray_animation(animation, 0.5f, true);
    const auto& m = animation.transforms;
    const auto& b = before.transforms;
    EXPECT_FLOAT_EQ(m[0][U], b[0][U] + 0.1f);
    EXPECT_FLOAT_EQ(m[1][U], b[1][U] + 0.5f / 7.0f);
    EXPECT_FLOAT_EQ(m[2][U], b[2][U] + 0.5f * 0.2f * 0.47f);
    EXPECT_FLOAT_EQ(m[3][U], b[3][U] + 0.5f / 7.0f * 0.51f);
    EXPECT_FLOAT_EQ(animation.wobble_phase, 0.45f);
    EXPECT_FLOAT_EQ(m[4][U], b[4][U] + 0.05f);
    EXPECT_FLOAT_EQ(m[4][V], 0.01f * std::sin(6.2831855f * 0.45f));
    EXPECT_FLOAT_EQ(m[5][U], b[5][U] + 0.055f);
    EXPECT_FLOAT_EQ(m[5][V], 0.01f * std::cos(6.2831855f * 0.45f));
    // Nothing but the offsets moves.
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t e = 0; e < 16; ++e) {
            if (e != U && !(e == V && i >= 4)) {
                EXPECT_EQ(m[i][e], b[i][e]) << i << " " << e;
            }
        }
    }

    // Without the second pair, matrices 2 and 3 keep their offsets while the others move.
    auto held = marked_animation();
    advance_water_light_ray_animation(held, 0.5f, false);
    EXPECT_EQ(held.transforms[2], before.transforms[2]);
    EXPECT_EQ(held.transforms[3], before.transforms[3]);
    EXPECT_EQ(held.transforms[0], animation.transforms[0]);
    EXPECT_EQ(held.transforms[5], animation.transforms[5]);
}

TEST(WaterLightRayAnimation, PhasesWrapIntoZeroToOne) {
    struct Case {
        float phase, dt, expected;
    };
    // The first matrix's u moves at 0.2 per second.
    const Case cases[] = {
        {0.5f, 2.5f, 1.0f},     // reaches exactly 1 and stays
        {1.0f, 0.5f, 0.1f},     // the next advance moves it above 1 and wraps
        {0.9f, 1.0f, 0.1f},     // wraps past 1
        {0.5f, 20.0f, 0.5f},    // several turns
        {-0.25f, 0.25f, 0.8f},  // below 0 goes up by one
    };
    for (const Case& c : cases) {
        TerrainWaterRayAnimation animation;
        animation.transforms[0][U] = c.phase;
        advance_water_light_ray_animation(animation, c.dt, true);
        EXPECT_NEAR(animation.transforms[0][U], c.expected, 1e-6f) << c.phase << " + 0.2 x " << c.dt;
    }
    TerrainWaterRayAnimation exact;
    exact.transforms[0][U] = 0.5f;
    advance_water_light_ray_animation(exact, 2.5f, true);
    EXPECT_EQ(exact.transforms[0][U], 1.0f);
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
