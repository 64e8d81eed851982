// NIF float key groups as cubic key curves: one segment per key, each a polynomial in the segment's unit time.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_records.hpp"

namespace kelvane_game_assets::model_source::netimmerse_texture_coordinate_animation_lowering {

using netimmerse_nif_source::NetImmerseFloatKey;
using netimmerse_nif_source::NetImmerseFloatKeyGroup;

// Over the segment, with s = (t - start) / (next start - start), the value is c0 + c1 s + c2 s^2 + c3 s^3. The last
// segment of a curve is constant.
struct NifKeyCurveSegment {
    float start_time = 0;
    float c0 = 0;
    float c1 = 0;
    float c2 = 0;
    float c3 = 0;

    friend bool operator==(const NifKeyCurveSegment&, const NifKeyCurveSegment&) = default;
};

struct NifKeyCurveError {
    std::string message;

    friend bool operator==(const NifKeyCurveError&, const NifKeyCurveError&) = default;
};

// The (incoming, outgoing) tangents of key `index` from its tension, continuity and bias, weighted by the time
// spans to its neighbours; "missing TCB coefficients" when the key has none.
tl::expected<std::pair<float, float>, NifKeyCurveError> nif_tcb_tangents(const std::vector<NetImmerseFloatKey>& keys,
                                                                         std::size_t index);

// One segment per key for the interpolation codes 1 (linear), 2 (quadratic), 3 (TBC) and 5 (constant); the keys
// must be finite with strictly increasing times.
tl::expected<std::vector<NifKeyCurveSegment>, NifKeyCurveError> build_nif_key_curve(
    const NetImmerseFloatKeyGroup& group);

}  // namespace kelvane_game_assets::model_source::netimmerse_texture_coordinate_animation_lowering
