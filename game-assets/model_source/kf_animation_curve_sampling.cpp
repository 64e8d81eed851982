#include "game-assets/model_source/kf_animation_curve_sampling.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::kf_animation_curve_sampling {
namespace {

tl::unexpected<KfCurveError> fail(std::string message) {
    return tl::unexpected(KfCurveError{std::move(message)});
}

// ceil(span / step), at least 1, saturated to u32; a NaN span gives 1.
std::uint32_t segment_sample_count(float span) {
    const double steps = std::ceil(static_cast<double>(span) / static_cast<double>(kKfSampleStepSeconds));
    if (!(steps >= 1.0))
        return 1;
    if (steps >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(steps);
}

float bezier_value(const std::vector<NetImmerseFloatKey>& keys, std::size_t i, float s) {
    const float p0 = keys[i].value;
    const float p1 = keys[i].forward.value_or(keys[i].value);
    const float p2 = keys[i + 1].backward.value_or(keys[i + 1].value);
    const float p3 = keys[i + 1].value;
    const float w = 1 - s;
    return w * w * w * p0 + 3 * w * w * s * p1 + 3 * w * s * s * p2 + s * s * s * p3;
}

}  // namespace

float sample_kf_tcb_segment(const std::vector<NetImmerseFloatKey>& keys, std::size_t index, float s) {
    const NetImmerseFloatKey& from = keys[index];
    const NetImmerseFloatKey& to = keys[index + 1];
    const float p0 = from.value, p1 = to.value;
    const float pm = index == 0 ? p0 : keys[index - 1].value;
    const float pp = index + 2 < keys.size() ? keys[index + 2].value : p1;
    const netimmerse_nif_source::NetImmerseTbc a = from.tbc.value_or(netimmerse_nif_source::NetImmerseTbc{});
    const netimmerse_nif_source::NetImmerseTbc b = to.tbc.value_or(netimmerse_nif_source::NetImmerseTbc{});
    const float m0 = (1 - a.tension) / 2 *
                     ((1 + a.continuity) * (1 + a.bias) * (p0 - pm) + (1 - a.continuity) * (1 - a.bias) * (p1 - p0));
    const float m1 = (1 - b.tension) / 2 *
                     ((1 - b.continuity) * (1 + b.bias) * (p1 - p0) + (1 + b.continuity) * (1 - b.bias) * (pp - p1));
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (3 * s2 - 2 * s3) * p1 + (s3 - s2) * m1;
}

tl::expected<std::vector<KfSample>, KfCurveError> sample_kf_float_key_group(const NetImmerseFloatKeyGroup& group) {
    const auto& keys = group.keys;
    const auto code = group.interpolation;
    std::vector<KfSample> samples;
    if (!code || *code == 1 || *code == 5) {
        samples.reserve(keys.size());
        for (const NetImmerseFloatKey& key : keys)
            samples.push_back(KfSample{key.time, key.value});
        return samples;
    }
    if (*code != 2 && *code != 3)
        return fail("unsupported KF interpolation");
    if (keys.empty())
        return samples;

    samples.push_back(KfSample{keys[0].time, keys[0].value});
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const float t0 = keys[i].time, t1 = keys[i + 1].time;
        if (t0 > t1)
            return fail("KF key times are not monotonic");
        const std::uint32_t n = segment_sample_count(t1 - t0);
        if (n > kMaxKfCurveSamples - samples.size())
            return fail(fmt::format("KF curve needs more than {} samples", kMaxKfCurveSamples));
        for (std::uint32_t k = 1; k <= n; ++k) {
            const float s = static_cast<float>(k) / static_cast<float>(n);
            const float value = *code == 2 ? bezier_value(keys, i, s) : sample_kf_tcb_segment(keys, i, s);
            samples.push_back(KfSample{t0 + (t1 - t0) * s, value});
        }
    }
    return samples;
}

}  // namespace kelvane_game_assets::model_source::kf_animation_curve_sampling
