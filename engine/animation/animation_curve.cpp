#include "engine/animation/animation_curve.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

std::string_view display(AnimationCurveError error) {
    switch (error) {
        case AnimationCurveError::NoKeyframes:
            return "the curve has no keyframes";
        case AnimationCurveError::TimeNotFinite:
            return "a keyframe time is not a finite number";
        case AnimationCurveError::TimesNotIncreasing:
            return "keyframe times do not strictly increase";
        case AnimationCurveError::ValueCountMismatch:
            return "the number of values does not match the keyframes";
        case AnimationCurveError::ValueNotFinite:
            return "a keyframe value is not a finite number";
        case AnimationCurveError::NoMorphTargets:
            return "a morph weight curve names no targets";
    }
    return "unknown animation curve error";
}

tl::expected<AnimationCurve, AnimationCurveError> AnimationCurve::create(AnimatedProperty property,
                                                                         Interpolation interpolation,
                                                                         std::vector<float> times,
                                                                         std::vector<float> values, std::size_t width) {
    switch (property) {
        case AnimatedProperty::Translation:
        case AnimatedProperty::Scale:
            width = 3;
            break;
        case AnimatedProperty::Rotation:
            width = 4;
            break;
        case AnimatedProperty::MorphWeights:
            if (width == 0)
                return tl::unexpected(AnimationCurveError::NoMorphTargets);
            break;
    }
    if (times.empty())
        return tl::unexpected(AnimationCurveError::NoKeyframes);
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]))
            return tl::unexpected(AnimationCurveError::TimeNotFinite);
        if (i > 0 && !(times[i] > times[i - 1]))
            return tl::unexpected(AnimationCurveError::TimesNotIncreasing);
    }
    // A width beyond the value count is refused first, so the keyframe size below cannot wrap around.
    if (width > values.size())
        return tl::unexpected(AnimationCurveError::ValueCountMismatch);
    const std::size_t per_key = width * (interpolation == Interpolation::CubicSpline ? 3 : 1);
    if (values.size() % per_key != 0 || values.size() / per_key != times.size())
        return tl::unexpected(AnimationCurveError::ValueCountMismatch);
    if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
        return tl::unexpected(AnimationCurveError::ValueNotFinite);

    // Step and linear rotations are sampled from their keyframes as they are, so they are made unit once here.
    if (property == AnimatedProperty::Rotation && interpolation != Interpolation::CubicSpline) {
        for (std::size_t i = 0; i < values.size(); i += 4) {
            const glm::quat q = glm::normalize(glm::quat(values[i + 3], values[i], values[i + 1], values[i + 2]));
            values[i] = q.x, values[i + 1] = q.y, values[i + 2] = q.z, values[i + 3] = q.w;
        }
    }
    AnimationCurve curve;
    curve.property_ = property;
    curve.interpolation_ = interpolation;
    curve.width_ = width;
    curve.times_ = std::move(times);
    curve.values_ = std::move(values);
    return curve;
}

namespace {

template <class V>
std::vector<float> flatten(std::span<const V> values) {
    std::vector<float> flat;
    flat.reserve(values.size() * V::length());
    for (const V& v : values)
        for (int i = 0; i < V::length(); ++i)
            flat.push_back(v[i]);
    return flat;
}

}  // namespace

tl::expected<AnimationCurve, AnimationCurveError> AnimationCurve::translation(Interpolation interpolation,
                                                                              std::vector<float> times,
                                                                              std::span<const glm::vec3> values) {
    return create(AnimatedProperty::Translation, interpolation, std::move(times), flatten(values));
}

tl::expected<AnimationCurve, AnimationCurveError> AnimationCurve::scale(Interpolation interpolation,
                                                                        std::vector<float> times,
                                                                        std::span<const glm::vec3> values) {
    return create(AnimatedProperty::Scale, interpolation, std::move(times), flatten(values));
}

tl::expected<AnimationCurve, AnimationCurveError> AnimationCurve::rotation(Interpolation interpolation,
                                                                           std::vector<float> times,
                                                                           std::span<const glm::quat> values) {
    std::vector<float> flat;
    flat.reserve(values.size() * 4);
    for (const glm::quat& q : values)
        flat.insert(flat.end(), {q.x, q.y, q.z, q.w});
    return create(AnimatedProperty::Rotation, interpolation, std::move(times), std::move(flat));
}

AnimationCurve::Segment AnimationCurve::find(float time) const {
    // The first keyframe after `time`; NaN compares false and lands on the first keyframe.
    auto next = std::upper_bound(times_.begin(), times_.end(), time);
    if (next == times_.begin())
        return {0, 0.0f, true};
    if (next == times_.end())
        return {times_.size() - 1, 0.0f, true};
    const std::size_t key = static_cast<std::size_t>(next - times_.begin()) - 1;
    const float span = times_[key + 1] - times_[key];
    return {key, std::clamp((time - times_[key]) / span, 0.0f, 1.0f), false};
}

void AnimationCurve::sample_raw(float time, float* out) const {
    const Segment seg = find(time);
    const std::size_t w = width_;
    if (interpolation_ == Interpolation::CubicSpline) {
        // Keyframe k holds in-tangent, value, out-tangent, each `w` floats.
        const float* k0 = values_.data() + seg.key * 3 * w;
        if (seg.clamped) {
            std::copy_n(k0 + w, w, out);
            return;
        }
        const float* k1 = k0 + 3 * w;
        const float dt = times_[seg.key + 1] - times_[seg.key];
        const float s = seg.fraction, s2 = s * s, s3 = s2 * s;
        const float h00 = 2 * s3 - 3 * s2 + 1, h10 = (s3 - 2 * s2 + s) * dt;
        const float h01 = -2 * s3 + 3 * s2, h11 = (s3 - s2) * dt;
        for (std::size_t i = 0; i < w; ++i)
            out[i] = h00 * k0[w + i] + h10 * k0[2 * w + i] + h01 * k1[w + i] + h11 * k1[i];
        return;
    }
    const float* k0 = values_.data() + seg.key * w;
    if (seg.clamped || interpolation_ == Interpolation::Step) {
        std::copy_n(k0, w, out);
        return;
    }
    const float* k1 = k0 + w;
    for (std::size_t i = 0; i < w; ++i)
        out[i] = k0[i] + (k1[i] - k0[i]) * seg.fraction;
}

glm::vec3 AnimationCurve::sample_vec3(float time) const {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (width_ == 3)
        sample_raw(time, v);
    return {v[0], v[1], v[2]};
}

glm::quat AnimationCurve::sample_quat(float time) const {
    if (width_ != 4)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (interpolation_ != Interpolation::CubicSpline) {
        const Segment seg = find(time);
        const float* k0 = values_.data() + seg.key * 4;
        const glm::quat a(k0[3], k0[0], k0[1], k0[2]);
        if (seg.clamped || interpolation_ == Interpolation::Step)
            return a;
        const float* k1 = k0 + 4;
        return slerp_shortest(a, glm::quat(k1[3], k1[0], k1[1], k1[2]), seg.fraction);
    }
    float v[4];
    sample_raw(time, v);
    return glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
}

void AnimationCurve::sample_weights(float time, std::span<float> out) const {
    if (out.size() >= width_) {
        sample_raw(time, out.data());
        return;
    }
    std::vector<float> all(width_);
    sample_raw(time, all.data());
    std::copy_n(all.begin(), out.size(), out.begin());
}

glm::quat slerp_shortest(glm::quat a, glm::quat b, float s) {
    float d = glm::dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    if (d > 1.0f - 1.0f / 8388608.0f) {
        const glm::quat q = a * (1.0f - s) + b * s;
        return glm::normalize(q);
    }
    const float theta = std::acos(d);
    const float sin_theta = std::sin(theta);
    return (a * std::sin((1.0f - s) * theta) + b * std::sin(s * theta)) / sin_theta;
}

}  // namespace engine
