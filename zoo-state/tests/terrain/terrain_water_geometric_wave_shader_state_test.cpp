#include "zoo-state/terrain/terrain_water_geometric_wave_shader_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvane_zoo_state::terrain {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Four used slots at x = 0, 10, 20, 30 on z = 0, each in the middle of a drive.
NativeTerrainWaterGeometricWaveShaderState running_surface() {
    NativeTerrainWaterGeometricWaveShaderState state;
    state.retrigger_step = 0.5f;
    state.retrigger_period = 4.0f;
    for (int i = 0; i < 4; ++i) {
        GeometricWaveSlot& slot = state.slots[i];
        slot.centre_x = 10.0f * float(i);
        slot.clock = 10.0f;
        slot.deadline = 12.0f;
        slot.span = 1.0f;
        slot.mark = 5.0f;
        slot.envelope = 0.5f;
    }
    return state;
}

TEST(GeometricWaveImpacts, NearbySlotIsRetimedFirstInSlotOrder) {
    struct Case {
        std::string name;
        float x, z;
        std::function<void(NativeTerrainWaterGeometricWaveShaderState&)> setup;
        std::function<void(NativeTerrainWaterGeometricWaveShaderState&)> expect;
    };
    const Case cases[] = {
        {"0.99 m from slot 2, 1.5 m from slot 0", 20.99f, 0.0f,
         [](auto& s) { s.slots[0].centre_x = 22.0f - 0.01f + 0.5f; },  // 1.5 m from the impact
         [](auto& s) { s.slots[2].deadline = 10.0f; }},
        {"within 1 m of slots 1 and 3", 10.5f, 0.0f, [](auto& s) { s.slots[3].centre_x = 10.9f; },
         [](auto& s) { s.slots[1].deadline = 10.0f; }},
        {"mark ahead of the clock", 0.0f, 0.5f, [](auto& s) { s.slots[0].mark = 11.0f; },
         [](auto& s) { s.slots[0].deadline = 10.5f; }},
        {"span longer than what is left", 0.0f, 0.5f, [](auto& s) { s.slots[0].span = 2.5f; },
         [](auto& s) { s.slots[0].deadline = 10.5f; }},
        {"faded wave", 0.0f, 0.5f, [](auto& s) { s.slots[0].envelope = 0.05f; },
         [](auto& s) {
             s.slots[0].span = 4.0f;
             s.slots[0].deadline = 14.0f;
         }},
        {"slot never used: nothing at all", 0.0f, 0.5f, [](auto& s) { s.slots[0].deadline = -1.0f; }, [](auto&) {}},
    };
    for (const Case& c : cases) {
        auto state = running_surface();
        c.setup(state);
        auto expected = state;
        c.expect(expected);
        claim_water_impact_wave_slot(state, c.x, c.z, 3.0f);
        EXPECT_EQ(state.slots, expected.slots) << c.name;
        EXPECT_EQ(state.next_slot, 0U) << c.name;
        EXPECT_FALSE(state.pending_activation) << c.name;
    }
}

TEST(GeometricWaveImpacts, FarImpactsClaimSlotsRoundRobin) {
    auto state = running_surface();
    // Exactly 1 m from slot 0's centre is not near it.
    claim_water_impact_wave_slot(state, 0.0f, 1.0f, 3.0f);
    ASSERT_TRUE(state.pending_activation);
    EXPECT_EQ(state.pending_activation->slot, 0U);
    EXPECT_EQ(state.slots[0].deadline, 10.0f) << "a wave still running is cut short";

    // While an activation is pending a further far impact changes nothing.
    const auto before = state;
    claim_water_impact_wave_slot(state, 100.0f, 100.0f, 1.0f);
    EXPECT_EQ(state.slots, before.slots);
    EXPECT_EQ(state.next_slot, before.next_slot);
    EXPECT_EQ(state.pending_activation, before.pending_activation);

    std::vector<std::uint64_t> claimed{0};
    for (int i = 0; i < 4; ++i) {
        state.pending_activation.reset();
        claim_water_impact_wave_slot(state, 100.0f, 100.0f, 1.0f);
        claimed.push_back(state.pending_activation->slot);
    }
    EXPECT_EQ(claimed, (std::vector<std::uint64_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(state.pending_activation->x, 100.0f);
    EXPECT_EQ(state.pending_activation->z, 100.0f);
}

TEST(GeometricWaveImpacts, ClaimedSlotTiming) {
    struct Case {
        std::string name;
        GeometricWaveSlot slot;
        float expected_deadline, expected_span, expected_mark;
    };
    // Clock 10, period 4.
    const Case cases[] = {
        {"still strong",
         {.deadline = 12.0f, .mark = 11.0f, .span = 1.0f, .envelope = 0.5f, .clock = 10.0f},
         10.0f,
         1.0f,
         11.0f},
        {"mark ahead",
         {.deadline = 12.0f, .mark = 11.0f, .span = 1.0f, .envelope = 0.04f, .clock = 10.0f},
         14.0f,
         100.0f,
         0.0f},
        {"drive longer than what is left",
         {.deadline = 11.0f, .mark = 9.0f, .span = 2.0f, .envelope = 0.02f, .clock = 10.0f},
         14.0f,
         200.0f,
         9.0f},
        {"ended drive",
         {.deadline = 11.0f, .mark = 9.0f, .span = 0.5f, .envelope = 0.02f, .clock = 10.0f},
         14.0f,
         4.0f,
         9.0f},
        {"never used",
         {.deadline = -1.0f, .mark = 0.0f, .span = 0.0f, .envelope = 0.0f, .clock = 10.0f},
         14.0f,
         4.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        NativeTerrainWaterGeometricWaveShaderState state;
        state.retrigger_period = 4.0f;
        state.next_slot = 2;
        for (auto& slot : state.slots)
            slot.centre_x = 1000.0f;
        state.slots[2] = c.slot;
        state.slots[2].centre_x = 1000.0f;
        claim_water_impact_wave_slot(state, 0.0f, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(state.slots[2].deadline, c.expected_deadline) << c.name;
        EXPECT_FLOAT_EQ(state.slots[2].span, c.expected_span) << c.name;
        EXPECT_EQ(state.slots[2].mark, c.expected_mark) << c.name;
        EXPECT_EQ(state.next_slot, 3U) << c.name;
    }
}

TEST(GeometricWaveImpacts, StrengthIsScaledIntoZeroToOne) {
    const std::pair<float, float> cases[] = {{0.1f, 0.0f}, {-3.0f, 0.0f}, {5.0f, 1.0f},
                                             {5.5f, 1.0f}, {2.55f, 0.5f}, {kNan, 0.0f}};
    for (const auto& [strength, expected] : cases) {
        NativeTerrainWaterGeometricWaveShaderState state;
        claim_water_impact_wave_slot(state, 50.0f, 50.0f, strength);
        EXPECT_EQ(state.pending_activation->strength, expected) << strength;
    }
}

NativeTerrainWaterGeometricWaveShaderState one_wave(float amplitude, float wavelength, float sharpness,
                                                    float envelope = 1.0f) {
    NativeTerrainWaterGeometricWaveShaderState state;
    for (auto& slot : state.slots) {
        slot.wavelength = 1.0f;
        slot.ramp_scale = 1.0f;
        slot.sharpness = 1.0f;
    }
    state.slots[0].amplitude = amplitude;
    state.slots[0].wavelength = wavelength;
    state.slots[0].sharpness = sharpness;
    state.slots[0].envelope = envelope;
    return state;
}

TEST(GeometricWaveShaderValues, LanesFromTheSlots) {
    auto state = one_wave(0.5f, 4.0f, 10.0f, 0.5f);
    state.slots[0].phase = 0.75f;
    state.slots[0].centre_x = 3.0f;
    state.slots[0].centre_z = -7.0f;
    state.slots[0].ramp_offset = 0.2f;
    state.slots[0].ramp_scale = 4.0f;
    const auto u = build_water_wave_shader_uniforms(state, 2.0f);
    EXPECT_FLOAT_EQ(u.wave_frequency[0], 6.2831855f / 4.0f);
    EXPECT_EQ(u.wave_phase[0], 0.75f);
    EXPECT_EQ(u.wave_amplitude[0], 0.25f);
    EXPECT_EQ(u.wave_pos_x[0], 3.0f);
    EXPECT_EQ(u.wave_pos_y[0], -7.0f);
    EXPECT_EQ(u.wave_ramp_offset[0], 0.2f);
    EXPECT_EQ(u.wave_ramp_scale[0], 0.25f);
    // r = 0.125 and 10 / 160 pi < r: k = 10 / (8 pi x 0.125).
    EXPECT_FLOAT_EQ(u.wave_k[0], 10.0f / (0.125f * 25.132742f));
    EXPECT_EQ(u.wave_depth_offset, (WaveLanes{2.0f, 2.0f, 2.001f, 2.0f}));
    EXPECT_EQ(u.wave_depth_scale, (WaveLanes{2.0f, 2.0f, 2.0f, 1.0f}));
}

TEST(GeometricWaveShaderValues, SharpnessExponent) {
    struct Case {
        std::string name;
        float amplitude, wavelength, sharpness, expected;
    };
    const Case cases[] = {
        {"sharpness 0 with r > 0", 1.0f, 2.0f, 0.0f, 0.0f},
        {"amplitude 0", 0.0f, 2.0f, 5.0f, 20.0f},
        {"capped when the waves are flat", 0.001f, 10.0f, 5.0f, 20.0f},
        {"not a number", kNan, 2.0f, 5.0f, 20.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_water_wave_shader_uniforms(one_wave(c.amplitude, c.wavelength, c.sharpness), 0.0f).wave_k[0],
                  c.expected)
            << c.name;
}

struct Material {
    std::vector<EffectPassConstantParameter> parameters;
    std::array<std::array<WaveLanes, kEffectConstantRegisters>, 2> banks{};
    std::uint8_t changed = 0;
    EffectPassConstantRegisters registers() { return {parameters, &banks, &changed}; }
};

TEST(GeometricWaveShaderValues, EffectConstantsByNameSetAndRegister) {
    Material material;
    material.parameters = {
        {"PosX", 2, 10, 0},         // matches "posx" ignoring case
        {"k", 1, 11, 0},            // integer registers: left alone
        {"phase", 2, 256, 0},       // past the registers: left alone
        {"DepthOffset", 2, 12, 7},  // any bank selector other than 0 is the second bank
        {"unrelated", 2, 13, 0},
    };
    material.banks[0][11] = {9, 9, 9, 9};
    auto state = one_wave(1.0f, 2.0f, 1.0f);
    state.slots[1].centre_x = 5.0f;

    apply_water_wave_shader_constants(state, 3.0f, material.registers());
    EXPECT_EQ(material.banks[0][10], (WaveLanes{0.0f, 5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(material.banks[0][11], (WaveLanes{9, 9, 9, 9}));
    EXPECT_EQ(material.banks[1][12], (WaveLanes{3.0f, 3.0f, 3.001f, 3.0f}));
    EXPECT_EQ(material.banks[0][13], (WaveLanes{}));
    EXPECT_EQ(material.changed, 0b11);

    // Unchanged values mark nothing the second time; one changed value marks only its bank.
    material.changed = 0;
    apply_water_wave_shader_constants(state, 3.0f, material.registers());
    EXPECT_EQ(material.changed, 0);
    apply_water_wave_shader_constants(state, 4.0f, material.registers());
    EXPECT_EQ(material.changed, 0b10);

    Material empty;
    apply_water_wave_shader_constants(state, 3.0f, empty.registers());
    EXPECT_EQ(empty.changed, 0);
}

TEST(GeometricWaveReach, DisplacementBoundsAndFrustum) {
    // One wave: a = 0.5, wavelength 2, sharpness 0 so k = 0: no horizontal reach.
    auto flat = one_wave(0.5f, 2.0f, 0.0f);
    for (int i = 1; i < 4; ++i)
        flat.slots[i].amplitude = 0.0f;
    auto reach = geometric_wave_displacement_bounds(flat, 3.0f);
    ASSERT_TRUE(reach);
    // Slots 1 to 3 have amplitude 0 and k = 20: |0 x ...| = 0.
    EXPECT_FLOAT_EQ(reach->first, 0.01f);
    EXPECT_FLOAT_EQ(reach->second, 1.01f * 0.5f + 0.01f);

    auto sharp = one_wave(0.5f, 2.0f, 100.0f);  // r = 0.25, k = 100 / (8 pi x 0.25)
    const float k = 100.0f / (0.25f * 25.132742f);
    EXPECT_NEAR(geometric_wave_displacement_bounds(sharp, 2.0f)->first,
                2.0f * 1.22f * (0.5f * 6.2831855f / 2.0f * k) + 0.01f, 1e-4f);
    EXPECT_FALSE(geometric_wave_displacement_bounds(one_wave(kInf, 2.0f, 0.0f), 1.0f));

    // A 10 x 10 m surface at height 0, seen through a frustum whose planes are given one at a time.
    const TerrainWaterCullBounds bounds{0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 3.0f};
    auto frustum_with = [](FrustumHalfSpace plane) {
        std::array<FrustumHalfSpace, 6> frustum;
        frustum.fill(FrustumHalfSpace{{0.0f, 1.0f, 0.0f}, 1000.0f});
        frustum[3] = plane;
        return frustum;
    };
    struct Case {
        std::string name;
        FrustumHalfSpace plane;
        bool inside;
    };
    const Case cases[] = {
        {"plane through the box", {{1.0f, 0.0f, 0.0f}, -5.0f}, true},
        {"box beyond the plane", {{1.0f, 0.0f, 0.0f}, -10.5f}, false},
        {"box reached only by the waves' height", {{0.0f, 1.0f, 0.0f}, -0.5f}, true},
        {"box above even with the waves", {{0.0f, 1.0f, 0.0f}, -0.6f}, false},
        {"touching counts as outside", {{1.0f, 0.0f, 0.0f}, -10.01f}, false},
        {"plane not a number", {{kNan, 0.0f, 0.0f}, -100.0f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrain_water_bounds_in_frustum(bounds, frustum_with(c.plane), flat), c.inside) << c.name;
    // Without a reach nothing is culled.
    EXPECT_TRUE(terrain_water_bounds_in_frustum(bounds, frustum_with({{1.0f, 0.0f, 0.0f}, -1000.0f}),
                                                one_wave(kInf, 2.0f, 0.0f)));
}

TEST(ShorelinePath, PointsAndWidthAreValidated) {
    using Points = std::vector<ShorelinePathPoint>;
    struct Case {
        std::string name;
        Points points;
        float width;
        std::optional<ShorelinePathError> error;
    };
    const Case cases[] = {
        {"valid", {{1, 2, 0}, {3, 4, 0.5f}}, 2.0f, std::nullopt},
        {"negative zero passes", {{1, 2, -0.0f}}, 2.0f, std::nullopt},
        {"empty", {}, 0.0f, ShorelinePathError::Empty},
        {"zero width with a bad point", {{1, 2, -0.5f}}, 0.0f, ShorelinePathError::InvalidWidth},
        {"infinite width", {{1, 2, 0}}, kInf, ShorelinePathError::InvalidWidth},
        {"width not a number", {{1, 2, 0}}, kNan, ShorelinePathError::InvalidWidth},
        {"negative third value", {{0, 0, 0}, {1, 2, -0.5f}}, 1.0f, ShorelinePathError::InvalidPoint},
        {"x not finite", {{kInf, 2, 0}}, 1.0f, ShorelinePathError::InvalidPoint},
        {"third value not a number", {{1, 2, kNan}}, 1.0f, ShorelinePathError::InvalidPoint},
    };
    for (const Case& c : cases) {
        const auto result = validate_path_points_and_width(c.points, c.width);
        if (c.error) {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error(), *c.error) << c.name;
        } else {
            ASSERT_TRUE(result) << c.name;
            EXPECT_EQ(result->first, c.points) << c.name;
            EXPECT_EQ(result->second, c.width) << c.name;
        }
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
