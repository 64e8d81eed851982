// KF float key groups (the Euler rotation axes of key-frame data) as (time, value) samples: linear and constant
// keys as they are, quadratic and TBC segments resampled every 8 ms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_records.hpp"

namespace kelvane_game_assets::model_source::kf_animation_curve_sampling {

using netimmerse_nif_source::NetImmerseFloatKey;
using netimmerse_nif_source::NetImmerseFloatKeyGroup;

inline constexpr float kKfSampleStepSeconds = 0.008F;
// The most samples one curve may hold (32 MiB of samples): key times are untrusted, and a span of hours between
// two keys would otherwise ask for millions of samples per segment.
inline constexpr std::uint64_t kMaxKfCurveSamples = 1u << 22;

struct KfSample {
    float time = 0;
    float value = 0;

    friend bool operator==(const KfSample&, const KfSample&) = default;
};

struct KfCurveError {
    std::string message;

    friend bool operator==(const KfCurveError&, const KfCurveError&) = default;
};

// The value at s in [0, 1] of the TBC Hermite segment from key `index` to the next.
float sample_kf_tcb_segment(const std::vector<NetImmerseFloatKey>& keys, std::size_t index, float s);

// The samples of a float key group; "KF key times are not monotonic" for decreasing times of a resampled group,
// "unsupported KF interpolation" for codes other than 1, 2, 3 and 5, and "KF curve needs more than {} samples"
// past the sample bound.
tl::expected<std::vector<KfSample>, KfCurveError> sample_kf_float_key_group(const NetImmerseFloatKeyGroup& group);

}  // namespace kelvane_game_assets::model_source::kf_animation_curve_sampling
