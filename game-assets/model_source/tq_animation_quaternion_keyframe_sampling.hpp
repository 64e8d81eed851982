// The node records of tq animation files and the sampling of their tracks: linear keys pass through, curved keys
// (Hermite vectors and axes, TCB quaternions) are evaluated at every millisecond tick between keys, and per-axis
// tracks are merged into one translation or rotation track.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game-assets/model_source/tq_animation_source_parsing.hpp"

namespace kelvane_game_assets::model_source::tq_animation_quaternion_keyframe_sampling {

using namespace tq_animation_source_parsing;

using TqVec3 = std::array<float, 3>;
using TqQuat = std::array<float, 4>;  // x, y, z, w

struct TqVectorKey {
    std::uint16_t tick = 0;
    TqVec3 value{};
    TqVec3 in_tangent{};
    TqVec3 out_tangent{};
};

struct TqAxisKey {
    std::uint16_t tick = 0;
    float value = 0;
    float in_tangent = 0;
    float out_tangent = 0;
};

struct TqQuaternionKey {
    std::uint16_t tick = 0;
    TqQuat value{0, 0, 0, 1};
    float tension = 0;
    float continuity = 0;
    float bias = 0;
};

struct TqAxisSample {
    std::uint16_t tick = 0;
    float value = 0;
};

// Key records of each layout; `extended` is set for the types with tangents or TCB parameters.
TqResult<TqVectorKey> read_tq_vector_key(TqReader& reader, bool extended);
TqResult<TqVectorKey> read_tq_scale_key(TqReader& reader, bool extended);
TqResult<TqAxisKey> read_tq_axis_key(TqReader& reader, bool extended);
// Normalised; "non-finite TQ quaternion" when its length is not finite, the identity when it is below 0.0001.
TqResult<TqQuaternionKey> read_tq_quaternion_key(TqReader& reader, bool extended);

// One node record at the cursor; leaves the cursor at the node's end. Curved tracks spend the reader's sample
// budget and fail with "TQ animation has too many samples" beyond it.
TqResult<TqNode> read_tq_node(TqReader& reader, std::uint32_t header_variant);

// The spherical interpolation of the engine's math library: shorter arc, linear when nearly parallel.
TqQuat tq_slerp(const TqQuat& a, const TqQuat& b, float s);

// Squad samples of ordered TCB keys: one per tick between keys, then the last key.
std::vector<std::pair<std::uint16_t, TqQuat>> sample_tq_tcb_keys(const std::vector<TqQuaternionKey>& keys);

// Samples at the union of the axes' ticks (absent or empty axis: 0; outside an axis's keys: its nearest value;
// between: linear). Fails with "TQ axis track has no keyframes" when there is no tick at all.
TqResult<TqNodeTrack> merge_tq_translation_axes(const std::array<std::optional<std::vector<TqAxisSample>>, 3>& axes);
// The same over angles in radians, each triple becoming qx(x)·qy(y)·qz(z).
TqResult<TqNodeTrack> merge_tq_rotation_axes(const std::array<std::optional<std::vector<TqAxisSample>>, 3>& axes);

// The header duration lengthened to every track's last sample and every marker; NaN never wins.
float tq_clip_duration(float header_duration, const std::vector<TqNode>& nodes, const std::vector<TqMarker>& markers);

}  // namespace kelvane_game_assets::model_source::tq_animation_quaternion_keyframe_sampling
