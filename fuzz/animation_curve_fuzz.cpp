// Keyframe data as a model file carries it: any property, interpolation, target count, times and values either
// make a curve that samples anywhere without reading outside its keyframes, or are refused.
//
// Bytes: property, interpolation, morph target count (8 bytes, little-endian), keyframe count (2 bytes), the
// times (floats), then the values (floats, as many as remain).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "engine/animation/animation_curve.hpp"

namespace {

std::vector<float> floats(const std::uint8_t* data, std::size_t count) {
    std::vector<float> out(count);
    if (count > 0)
        std::memcpy(out.data(), data, count * sizeof(float));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12)
        return 0;
    const auto property = static_cast<engine::AnimatedProperty>(data[0] % 4);
    const auto interpolation = static_cast<engine::Interpolation>(data[1] % 3);
    std::uint64_t width = 0;
    for (int i = 0; i < 8; ++i)
        width |= std::uint64_t{data[2 + i]} << (8 * i);
    std::size_t keys = data[10] | (std::size_t{data[11]} << 8);
    data += 12;
    size -= 12;
    keys = std::min(keys, size / sizeof(float));
    std::vector<float> times = floats(data, keys);
    data += keys * sizeof(float);
    size -= keys * sizeof(float);
    std::vector<float> values = floats(data, size / sizeof(float));

    auto curve = engine::AnimationCurve::create(property, interpolation, times, std::move(values),
                                                static_cast<std::size_t>(width));
    if (!curve)
        return 0;
    // Every keyframe, every midpoint, both sides of the ends, and times that are not numbers.
    std::vector<float> at = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < times.size(); ++i) {
        at.push_back(times[i]);
        if (i + 1 < times.size())
            at.push_back(times[i] + (times[i + 1] - times[i]) * 0.5f);
    }
    at.push_back(times.back() + 1.0f);
    std::vector<float> weights(curve->width() + 1);
    for (float t : at) {
        (void)curve->sample_vec3(t);
        (void)curve->sample_quat(t);
        curve->sample_weights(t, weights);
        curve->sample_weights(t, std::span<float>(weights.data(), weights.size() / 2));
    }
    return 0;
}
