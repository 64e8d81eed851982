#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game-assets/model_source/kf_animation_curve_sampling.hpp"
#include "game-assets/model_source/netimmerse_texture_coordinate_animation_lowering.hpp"

namespace kelvane_game_assets::model_source {
namespace {

using kf_animation_curve_sampling::KfSample;
using kf_animation_curve_sampling::sample_kf_float_key_group;
using netimmerse_nif_source::NetImmerseFloatKey;
using netimmerse_nif_source::NetImmerseFloatKeyGroup;
using netimmerse_nif_source::NetImmerseTbc;
using netimmerse_texture_coordinate_animation_lowering::build_nif_key_curve;
using netimmerse_texture_coordinate_animation_lowering::nif_tcb_tangents;
using netimmerse_texture_coordinate_animation_lowering::NifKeyCurveSegment;

NetImmerseFloatKey key(float time, float value) {
    return NetImmerseFloatKey{time, value, std::nullopt, std::nullopt, std::nullopt};
}

NetImmerseFloatKey tangent_key(float time, float value, std::optional<float> forward, std::optional<float> backward) {
    return NetImmerseFloatKey{time, value, forward, backward, std::nullopt};
}

NetImmerseFloatKey tbc_key(float time, float value, NetImmerseTbc tbc) {
    return NetImmerseFloatKey{time, value, std::nullopt, std::nullopt, tbc};
}

NetImmerseFloatKeyGroup group(std::optional<std::uint32_t> code, std::vector<NetImmerseFloatKey> keys) {
    return NetImmerseFloatKeyGroup{code, std::move(keys)};
}

// The curve's value at time t, for checking that cubic segments pass through their keys.
float curve_value(const std::vector<NifKeyCurveSegment>& curve, std::size_t i, float s) {
    const auto& g = curve[i];
    return g.c0 + g.c1 * s + g.c2 * s * s + g.c3 * s * s * s;
}

TEST(NifKeyCurve, SegmentsPerInterpolation) {
    using Curve = std::vector<NifKeyCurveSegment>;
    EXPECT_EQ(build_nif_key_curve(group(1, {key(0, 1), key(2, 5)})), (Curve{{0, 1, 4, 0, 0}, {2, 5, 0, 0, 0}}));
    EXPECT_EQ(build_nif_key_curve(group(5, {key(0, 1), key(1, 2), key(2, 3)})),
              (Curve{{0, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {2, 3, 0, 0, 0}}));
    EXPECT_EQ(build_nif_key_curve(group(std::nullopt, {})), Curve{});
    EXPECT_EQ(build_nif_key_curve(group(4, {key(3, 7)})), (Curve{{3, 7, 0, 0, 0}}));
    // Quadratic: Hermite with the outgoing tangent `backward` of the earlier key and `forward` of the later.
    const auto quadratic =
        build_nif_key_curve(group(2, {tangent_key(0, 1, std::nullopt, 2), tangent_key(1, 4, 0.5F, std::nullopt)}));
    ASSERT_TRUE(quadratic) << quadratic.error().message;
    EXPECT_EQ((*quadratic)[0], (NifKeyCurveSegment{0, 1, 2, 9 - 4 - 0.5F, -6 + 2 + 0.5F}));
    EXPECT_FLOAT_EQ(curve_value(*quadratic, 0, 1), 4);
}

TEST(NifKeyCurve, TbcTangents) {
    const std::vector<NetImmerseFloatKey> keys{tbc_key(0, 0, {}), tbc_key(1, 2, {0.5F, 0, 0}), tbc_key(3, 3, {})};
    // Middle key: deltas 2 and 1 over spans 1 and 2, k = 0.5 / 3.
    const auto middle = nif_tcb_tangents(keys, 1);
    ASSERT_TRUE(middle);
    EXPECT_FLOAT_EQ(middle->first, (1.0F + 2.0F) * (0.5F / 3) * 1);
    EXPECT_FLOAT_EQ(middle->second, (1.0F + 2.0F) * (0.5F / 3) * 2);
    // End keys use the one neighbouring delta over unit spans; a lone key has none.
    EXPECT_EQ(nif_tcb_tangents(keys, 0), std::pair(2.0F, 2.0F));
    EXPECT_EQ(nif_tcb_tangents(keys, 2), std::pair(1.0F, 1.0F));
    const std::vector<NetImmerseFloatKey> lone{tbc_key(0, 5, {})};
    EXPECT_EQ(nif_tcb_tangents(lone, 0), std::pair(0.0F, 0.0F));
    const auto curve = build_nif_key_curve(group(3, keys));
    ASSERT_TRUE(curve) << curve.error().message;
    EXPECT_FLOAT_EQ(curve_value(*curve, 0, 1), 2);
    EXPECT_FLOAT_EQ(curve_value(*curve, 1, 1), 3);
}

TEST(NifKeyCurve, FailuresHaveTheirTexts) {
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const std::pair<NetImmerseFloatKeyGroup, std::string_view> cases[] = {
        {group(1, {key(0, 1), key(1, std::nanf(""))}), "non-finite key"},
        {group(1, {key(inf, 1)}), "non-finite key"},
        {group(1, {key(0, 1), key(0, 2)}), "key times must increase"},
        {group(1, {key(1, 1), key(0, 2)}), "key times must increase"},
        {group(4, {key(0, 1), key(1, 2)}), "unsupported key interpolation Some(4)"},
        {group(std::nullopt, {key(0, 1), key(1, 2)}), "unsupported key interpolation None"},
        {group(2, {tangent_key(0, 1, 1, std::nullopt), tangent_key(1, 2, 1, 1)}), "missing outgoing tangent"},
        {group(2, {tangent_key(0, 1, std::nullopt, 1), tangent_key(1, 2, std::nullopt, 1)}),
         "missing incoming tangent"},
        {group(3, {key(0, 1), tbc_key(1, 2, {})}), "missing TCB coefficients"},
        {group(3, {tbc_key(0, 1, {}), key(1, 2)}), "missing TCB coefficients"},
        {group(1, {key(0, -big), key(1, big)}), "non-finite key polynomial"},
    };
    for (const auto& [keys, message] : cases) {
        const auto curve = build_nif_key_curve(keys);
        ASSERT_FALSE(curve) << message;
        EXPECT_EQ(curve.error().message, message);
    }
}

TEST(KfFloatSampling, LinearAndConstantKeysAreTakenAsTheyAre) {
    const std::vector<NetImmerseFloatKey> decreasing{key(2, 1), key(1, 2)};
    for (const std::optional<std::uint32_t> code :
         {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{1}, std::optional<std::uint32_t>{5}}) {
        EXPECT_EQ(sample_kf_float_key_group(group(code, decreasing)), (std::vector<KfSample>{{2, 1}, {1, 2}}));
    }
}

TEST(KfFloatSampling, QuadraticSegmentsAreResampledAsBezierCurves) {
    const auto samples = sample_kf_float_key_group(group(2, {key(0, 0), key(0.02F, 3)}));
    ASSERT_TRUE(samples) << samples.error().message;
    ASSERT_EQ(samples->size(), 4U);
    // Control values default to the keys' own: the points 0, 0, 3, 3.
    const float times[] = {0, 0.02F / 3, 0.04F / 3, 0.02F};
    const float values[] = {0, 7.0F / 9, 20.0F / 9, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ((*samples)[i].time, times[i]);
        EXPECT_NEAR((*samples)[i].value, values[i], 1e-5F);
    }
    // Tangents are absolute control values.
    const auto controlled = sample_kf_float_key_group(group(2, {tangent_key(0, 0, 4, std::nullopt), key(0.008F, 0)}));
    ASSERT_TRUE(controlled);
    EXPECT_EQ(*controlled, (std::vector<KfSample>{{0, 0}, {0.008F, 0}}));
    const auto half = sample_kf_float_key_group(group(2, {tangent_key(0, 0, 4, std::nullopt), key(0.016F, 0)}));
    EXPECT_FLOAT_EQ((*half)[1].value, 3 * 0.5F * 0.5F * 0.5F * 4);
    // Equal times pass with one sample at the later key.
    EXPECT_EQ(sample_kf_float_key_group(group(2, {key(1, 0), key(1, 5)})), (std::vector<KfSample>{{1, 0}, {1, 5}}));
    EXPECT_EQ(sample_kf_float_key_group(group(2, {})), std::vector<KfSample>{});
}

TEST(KfFloatSampling, TbcSegmentsWithoutTriplesAreCatmullRom) {
    const std::vector<NetImmerseFloatKey> keys{key(0, 0), key(0.008F, 1), key(0.016F, 4)};
    // Tangents (P1 - Pm) / 2 and (Pp - P0) / 2 around the middle segment.
    const float m0 = (4.0F - 0.0F) / 2, m1 = (4.0F - 1.0F) / 2;
    const float s = 0.5F;
    const float expected = (2 * s * s * s - 3 * s * s + 1) * 1 + (s * s * s - 2 * s * s + s) * m0 +
                           (3 * s * s - 2 * s * s * s) * 4 + (s * s * s - s * s) * m1;
    EXPECT_FLOAT_EQ(kf_animation_curve_sampling::sample_kf_tcb_segment(keys, 1, 0.5F), expected);
    const auto samples = sample_kf_float_key_group(group(3, keys));
    ASSERT_TRUE(samples) << samples.error().message;
    EXPECT_EQ(*samples, (std::vector<KfSample>{{0, 0}, {0.008F, 1}, {0.016F, 4}}));
    EXPECT_EQ(sample_kf_float_key_group(group(3, {key(2, 7)})), (std::vector<KfSample>{{2, 7}}));
}

TEST(KfFloatSampling, FailuresHaveTheirTexts) {
    const std::pair<NetImmerseFloatKeyGroup, std::string> cases[] = {
        {group(4, {key(0, 1)}), "unsupported KF interpolation"},
        {group(9, {}), "unsupported KF interpolation"},
        {group(2, {key(1, 0), key(0, 1)}), "KF key times are not monotonic"},
        {group(3, {key(0, 0), key(1, 0), key(0.5F, 0)}), "KF key times are not monotonic"},
        {group(3, {key(0, 0), key(std::numeric_limits<float>::max(), 0)}),
         fmt::format("KF curve needs more than {} samples", kf_animation_curve_sampling::kMaxKfCurveSamples)},
    };
    for (const auto& [keys, message] : cases) {
        const auto samples = sample_kf_float_key_group(keys);
        ASSERT_FALSE(samples) << message;
        EXPECT_EQ(samples.error().message, message);
    }
}

}  // namespace
}  // namespace kelvane_game_assets::model_source
