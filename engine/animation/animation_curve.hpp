// One animated property of one node over time: keyframe times and values with their interpolation, sampled the way
// glTF 2.0 defines it (cubic splines carry in- and out-tangents per keyframe; rotations turn along the shorter arc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <tl/expected.hpp>

namespace engine {

enum class AnimatedProperty : std::uint8_t { Translation, Rotation, Scale, MorphWeights };

enum class Interpolation : std::uint8_t { Step, Linear, CubicSpline };

enum class AnimationCurveError : std::uint8_t {
    NoKeyframes,
    TimeNotFinite,
    TimesNotIncreasing,
    ValueCountMismatch,
    ValueNotFinite,
    NoMorphTargets,
};

std::string_view display(AnimationCurveError error);

class AnimationCurve {
public:
    // A curve from flat values, as glTF stores them: per keyframe `width` floats (3 for translation and scale;
    // x, y, z, w for a rotation; one per morph target for weights), or, for a cubic spline, three such groups per
    // keyframe: in-tangent, value, out-tangent. Times are seconds, finite and strictly increasing. `width` is only
    // read for morph weights (the number of targets).
    static tl::expected<AnimationCurve, AnimationCurveError> create(AnimatedProperty property,
                                                                    Interpolation interpolation,
                                                                    std::vector<float> times, std::vector<float> values,
                                                                    std::size_t width = 0);

    static tl::expected<AnimationCurve, AnimationCurveError> translation(Interpolation interpolation,
                                                                         std::vector<float> times,
                                                                         std::span<const glm::vec3> values);
    static tl::expected<AnimationCurve, AnimationCurveError> scale(Interpolation interpolation,
                                                                   std::vector<float> times,
                                                                   std::span<const glm::vec3> values);
    static tl::expected<AnimationCurve, AnimationCurveError> rotation(Interpolation interpolation,
                                                                      std::vector<float> times,
                                                                      std::span<const glm::quat> values);

    AnimatedProperty property() const { return property_; }
    Interpolation interpolation() const { return interpolation_; }
    std::span<const float> times() const { return times_; }
    // Floats per keyframe value (not counting tangents).
    std::size_t width() const { return width_; }
    // The time of the last keyframe.
    float end_time() const { return times_.back(); }

    // Samples at `time` seconds. Before the first keyframe the curve holds the first value, after the last the
    // last value. sample_vec3 serves translation and scale, sample_quat rotation (a unit quaternion),
    // sample_weights morph weights (writes min(width, out.size()) weights).
    glm::vec3 sample_vec3(float time) const;
    glm::quat sample_quat(float time) const;
    void sample_weights(float time, std::span<float> out) const;

private:
    AnimationCurve() = default;

    // The keyframe segment holding `time`: the keyframe at or before it, and the fraction of the way to the next.
    struct Segment {
        std::size_t key = 0;
        float fraction = 0.0f;
        bool clamped = true;  // at or outside the ends: the value of `key` alone
    };
    Segment find(float time) const;
    // Writes the `width_` components at `time` without normalising.
    void sample_raw(float time, float* out) const;

    AnimatedProperty property_ = AnimatedProperty::Translation;
    Interpolation interpolation_ = Interpolation::Linear;
    std::size_t width_ = 0;
    std::vector<float> times_;
    std::vector<float> values_;
};

// The spherical interpolation from `a` to `b` at `s` along the shorter arc, falling back to the normalised linear
// interpolation when the two are nearly equal.
glm::quat slerp_shortest(glm::quat a, glm::quat b, float s);

}  // namespace engine
