// Curve sampling against hand-computed poses for each interpolation mode, and the curves that are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.hpp"

namespace {

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::AnimationCurveError;
using engine::Interpolation;
using testing::ElementsAreArray;
using testing::FloatNear;
using testing::Pointwise;

const float kSin22 = std::sin(0.3926990817f);  // half of a 45 degree turn
const float kCos22 = std::cos(0.3926990817f);
const float kSin45 = std::sqrt(0.5f);

// The sampled value as flat floats: x, y, z for vectors, x, y, z, w for rotations, one per morph target.
std::vector<float> sample(const AnimationCurve& curve, float time) {
    switch (curve.property()) {
        case AnimatedProperty::Translation:
        case AnimatedProperty::Scale: {
            glm::vec3 v = curve.sample_vec3(time);
            return {v.x, v.y, v.z};
        }
        case AnimatedProperty::Rotation: {
            glm::quat q = curve.sample_quat(time);
            return {q.x, q.y, q.z, q.w};
        }
        case AnimatedProperty::MorphWeights: {
            std::vector<float> out(curve.width());
            curve.sample_weights(time, out);
            return out;
        }
    }
    return {};
}

struct SampleCase {
    std::string name;
    AnimatedProperty property;
    Interpolation interpolation;
    std::vector<float> times;
    std::vector<float> values;  // as glTF stores them
    std::size_t width;          // morph targets; ignored otherwise
    float time;
    std::vector<float> expected;
};

const std::vector<SampleCase>& sample_cases() {
    using enum AnimatedProperty;
    using enum Interpolation;
    const std::vector<float> steps = {0, 0, 0, 1, 2, 3, 4, 5, 6};
    // A quarter turn about +Y after the identity (x, y, z, w).
    const std::vector<float> quarter = {0, 0, 0, 1, 0, kSin45, 0, kSin45};
    // The same quarter turn given with the opposite sign: the same orientation, the shorter arc is unchanged.
    const std::vector<float> quarter_negated = {0, 0, 0, 1, 0, -kSin45, 0, -kSin45};
    // Cubic keyframes (in-tangent, value, out-tangent) at 0 s and 2 s: x from 0 leaving with slope 1, to 1 arriving
    // with slope 2; y held at 2.
    const std::vector<float> cubic = {9, 9, 9, 0, 2, 0, 1, 0, 0, /**/ 2, 0, 0, 1, 2, 0, 9, 9, 9};
    static const std::vector<SampleCase> cases = {
        {"step holds the earlier keyframe", Translation, Step, {0, 1, 2}, steps, 0, 0.5f, {0, 0, 0}},
        {"step takes a keyframe at its time", Translation, Step, {0, 1, 2}, steps, 0, 1.0f, {1, 2, 3}},
        {"step just before the next keyframe", Translation, Step, {0, 1, 2}, steps, 0, 1.99f, {1, 2, 3}},
        {"before the first keyframe", Translation, Linear, {0, 1, 2}, steps, 0, -1.0f, {0, 0, 0}},
        {"after the last keyframe", Translation, Linear, {0, 1, 2}, steps, 0, 5.0f, {4, 5, 6}},
        {"linear translation", Translation, Linear, {0, 1, 2}, steps, 0, 1.25f, {1.75f, 2.75f, 3.75f}},
        {"linear scale in a later segment", Scale, Linear, {1, 3}, {1, 1, 1, 3, 1, 0}, 0, 2.0f, {2, 1, 0.5f}},
        {"a single keyframe everywhere", Scale, Linear, {1}, {2, 2, 2}, 0, 0.0f, {2, 2, 2}},
        {"step rotation", Rotation, Step, {0, 1}, quarter, 0, 0.9f, {0, 0, 0, 1}},
        {"linear rotation turns at constant speed", Rotation, Linear, {0, 1}, quarter, 0, 0.5f, {0, kSin22, 0, kCos22}},
        {"linear rotation takes the shorter arc",
         Rotation,
         Linear,
         {0, 1},
         quarter_negated,
         0,
         0.5f,
         {0, kSin22, 0, kCos22}},
        {"rotation keyframes of any length turn as unit ones",
         Rotation,
         Linear,
         {0, 1},
         {0, 0, 0, 2, 0, 3 * kSin45, 0, 3 * kSin45},
         0,
         0.5f,
         {0, kSin22, 0, kCos22}},
        {"linear rotation a third of the way",
         Rotation,
         Linear,
         {0, 3},
         quarter,
         0,
         1.0f,
         {0, std::sin(0.2617993878f), 0, std::cos(0.2617993878f)}},
        // s = 0.5, segment 2 s: 0.125 * 2 * 1 + 0.5 * 1 - 0.125 * 2 * 2 = 0.25.
        {"cubic spline uses the tangents scaled by the segment",
         Translation,
         CubicSpline,
         {0, 2},
         cubic,
         0,
         1.0f,
         {0.25f, 2, 0}},
        // s = 0.25: h00 = 0.84375, h10 = 0.140625 * 2, h01 = 0.15625, h11 = -0.046875 * 2.
        {"cubic spline a quarter of the way",
         Translation,
         CubicSpline,
         {0, 2},
         cubic,
         0,
         0.5f,
         {0.28125f + 0.15625f - 0.1875f, 2, 0}},
        {"cubic spline at a keyframe is its value", Translation, CubicSpline, {0, 2}, cubic, 0, 2.0f, {1, 2, 0}},
        {"cubic spline after the end is the last value, not a tangent",
         Translation,
         CubicSpline,
         {0, 2},
         cubic,
         0,
         3.0f,
         {1, 2, 0}},
        // Zero tangents halfway: the normalised mean of the two keyframes, a 45 degree turn.
        {"cubic spline rotation is normalised",
         Rotation,
         CubicSpline,
         {0, 1},
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, kSin45, 0, kSin45, 0, 0, 0, 0},
         0,
         0.5f,
         {0, kSin22, 0, kCos22}},
        {"linear morph weights", MorphWeights, Linear, {0, 1}, {0, 1, 1, 0}, 2, 0.25f, {0.25f, 0.75f}},
        {"step morph weights", MorphWeights, Step, {0, 1}, {0, 1, 1, 0}, 2, 0.75f, {0, 1}},
        {"cubic morph weights", MorphWeights, CubicSpline, {0, 1}, {0, 0, 0, 0, 4, 0}, 1, 0.5f, {2}},
    };
    return cases;
}

TEST(AnimationCurve, SamplesMatchHandComputedValues) {
    for (const SampleCase& c : sample_cases()) {
        SCOPED_TRACE(c.name);
        auto curve = AnimationCurve::create(c.property, c.interpolation, c.times, c.values, c.width);
        ASSERT_TRUE(curve) << engine::display(curve.error());
        EXPECT_THAT(sample(*curve, c.time), Pointwise(FloatNear(1e-5f), c.expected));
    }
}

TEST(AnimationCurve, TypedConstructorsStoreGltfOrder) {
    const glm::quat quarter(kSin45, 0.0f, kSin45, 0.0f);  // w, x, y, z
    auto rotation = AnimationCurve::rotation(Interpolation::Step, {0}, std::vector<glm::quat>{quarter});
    ASSERT_TRUE(rotation);
    const glm::quat sampled = rotation->sample_quat(0.0f);
    EXPECT_THAT((std::vector<float>{sampled.w, sampled.x, sampled.y, sampled.z}),
                Pointwise(FloatNear(1e-6f), std::vector<float>{kSin45, 0, kSin45, 0}));
    auto translation =
        AnimationCurve::translation(Interpolation::Linear, {0, 1}, std::vector<glm::vec3>{{0, 0, 0}, {2, 4, 6}});
    ASSERT_TRUE(translation);
    EXPECT_EQ(translation->sample_vec3(0.5f), glm::vec3(1, 2, 3));
    EXPECT_EQ(translation->end_time(), 1.0f);
}

TEST(AnimationCurve, MorphWeightsFillOnlyTheTargetsGiven) {
    auto curve = AnimationCurve::create(AnimatedProperty::MorphWeights, Interpolation::Step, {0}, {1, 2, 3}, 3);
    ASSERT_TRUE(curve);
    std::vector<float> fewer(2, -1.0f);
    curve->sample_weights(0.0f, fewer);
    EXPECT_THAT(fewer, ElementsAreArray({1.0f, 2.0f}));
    std::vector<float> more(4, -1.0f);
    curve->sample_weights(0.0f, more);
    EXPECT_THAT(more, ElementsAreArray({1.0f, 2.0f, 3.0f, -1.0f}));
}

TEST(AnimationCurve, MalformedCurvesAreRefused) {
    using enum AnimatedProperty;
    using enum Interpolation;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A width whose cubic keyframe size (three times it) wraps around to 2.
    const std::size_t wrapping = std::numeric_limits<std::size_t>::max() / 3 + 1;
    struct Case {
        std::string name;
        AnimatedProperty property;
        Interpolation interpolation;
        std::vector<float> times;
        std::vector<float> values;
        std::size_t width;
        AnimationCurveError error;
    };
    const std::vector<Case> cases = {
        {"no keyframes", Translation, Linear, {}, {}, 0, AnimationCurveError::NoKeyframes},
        {"a time that is not a number",
         Translation,
         Linear,
         {0, nan},
         {0, 0, 0, 1, 1, 1},
         0,
         AnimationCurveError::TimeNotFinite},
        {"an infinite time", Translation, Linear, {inf}, {0, 0, 0}, 0, AnimationCurveError::TimeNotFinite},
        {"equal times", Translation, Linear, {1, 1}, {0, 0, 0, 1, 1, 1}, 0, AnimationCurveError::TimesNotIncreasing},
        {"decreasing times", Scale, Step, {2, 1}, {0, 0, 0, 1, 1, 1}, 0, AnimationCurveError::TimesNotIncreasing},
        {"too few values", Translation, Linear, {0, 1}, {0, 0, 0}, 0, AnimationCurveError::ValueCountMismatch},
        {"a partial keyframe", Rotation, Linear, {0}, {0, 0, 0}, 0, AnimationCurveError::ValueCountMismatch},
        {"cubic keyframes without tangents",
         Translation,
         CubicSpline,
         {0, 1},
         {0, 0, 0, 1, 1, 1},
         0,
         AnimationCurveError::ValueCountMismatch},
        {"a cubic morph width that wraps around",
         MorphWeights,
         CubicSpline,
         {0},
         {0, 0},
         wrapping,
         AnimationCurveError::ValueCountMismatch},
        {"a value that is not a number", Scale, Linear, {0}, {1, nan, 1}, 0, AnimationCurveError::ValueNotFinite},
        {"morph weights without targets", MorphWeights, Linear, {0}, {}, 0, AnimationCurveError::NoMorphTargets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto curve = AnimationCurve::create(c.property, c.interpolation, c.times, c.values, c.width);
        ASSERT_FALSE(curve);
        EXPECT_EQ(curve.error(), c.error) << engine::display(curve.error());
    }
}

TEST(AnimationCurve, SlerpOfOppositeSignsDoesNotTurn) {
    const glm::quat q = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    const glm::quat mid = engine::slerp_shortest(q, -q, 0.5f);
    EXPECT_NEAR(std::abs(glm::dot(mid, q)), 1.0f, 1e-6f);
}

}  // namespace
