#include "game-assets/model_source/tq_animation_quaternion_keyframe_sampling.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"

namespace kelvane_game_assets::model_source::tq_animation_quaternion_keyframe_sampling {
namespace {

constexpr float kParallel = 0.99999988f;

#define KELVANE_TQ_TRY(name, expression)                         \
    auto name##_result = (expression);                           \
    if (!name##_result)                                          \
        return tl::unexpected(std::move(name##_result.error())); \
    auto name = *name##_result

#define KELVANE_TQ_CHECK(expression)                                \
    do {                                                            \
        if (auto check_result = (expression); !check_result)        \
            return tl::unexpected(std::move(check_result.error())); \
    } while (false)

TqResult<float> scaled_i16(TqReader& reader, float divisor) {
    return read_tq_i16(reader).map([divisor](std::int16_t v) { return static_cast<float>(v) / divisor; });
}

TqResult<TqVec3> scaled_vec3(TqReader& reader) {
    TqVec3 out{};
    for (float& v : out) {
        KELVANE_TQ_TRY(value, scaled_i16(reader, 1000.0f));
        v = value;
    }
    return out;
}

// Stable sort by tick, then the first key of each tick wins.
template <typename Key>
void order_keys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.tick < b.tick; });
    keys.erase(std::unique(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.tick == b.tick; }),
               keys.end());
}

// Adds `count` samples to the file's budget.
TqResult<void> spend(TqReader& reader, std::uint64_t count) {
    reader.samples += count;
    if (reader.samples > reader.sample_budget)
        return tl::unexpected(
            GlbLoweringError{GlbLoweringError::Kind::InvalidValue, "TQ animation has too many samples"});
    return {};
}

// Samples a segment would make: one per tick from t0 to t1 - 1, plus the last key.
template <typename Key>
std::uint64_t curve_sample_count(const std::vector<Key>& keys) {
    return keys.empty() ? 0 : std::uint64_t{keys.back().tick} - keys.front().tick + 1;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Removes trailing Unicode white space from valid UTF-8 text.
void strip_trailing_white_space(std::string& text) {
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const auto lead = static_cast<unsigned char>(text[start]);
        const std::size_t width = text.size() - start;
        char32_t c = width == 1 ? lead : width == 2 ? (lead & 0x1F) : width == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t i = start + 1; i < text.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (!is_white_space(c))
            return;
        text.resize(start);
    }
}

float hermite(float p0, float p1, float m0, float m1, float u) {
    const float d = p1 - p0;
    return p0 + m0 * u + (3.0f * d - 2.0f * m0 - m1) * u * u + (m0 + m1 - 2.0f * d) * u * u * u;
}

std::vector<std::pair<std::uint16_t, TqVec3>> resample_hermite_vector_keys(std::vector<TqVectorKey> keys) {
    order_keys(keys);
    std::vector<std::pair<std::uint16_t, TqVec3>> samples;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& a = keys[i];
        const auto& b = keys[i + 1];
        for (std::uint32_t k = a.tick; k < b.tick; ++k) {
            const float u = static_cast<float>(k - a.tick) / static_cast<float>(b.tick - a.tick);
            TqVec3 value{};
            for (int c = 0; c < 3; ++c)
                value[c] = hermite(a.value[c], b.value[c], a.out_tangent[c], b.in_tangent[c], u);
            samples.emplace_back(static_cast<std::uint16_t>(k), value);
        }
    }
    if (!keys.empty())
        samples.emplace_back(keys.back().tick, keys.back().value);
    return samples;
}

std::vector<TqAxisSample> read_axis_samples(std::vector<TqAxisKey> keys, bool tangents) {
    order_keys(keys);
    std::vector<TqAxisSample> samples;
    if (!tangents) {
        for (const auto& key : keys)
            samples.push_back({key.tick, key.value});
        return samples;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& a = keys[i];
        const auto& b = keys[i + 1];
        for (std::uint32_t k = a.tick; k < b.tick; ++k) {
            const float u = static_cast<float>(k - a.tick) / static_cast<float>(b.tick - a.tick);
            samples.push_back(
                {static_cast<std::uint16_t>(k), hermite(a.value, b.value, a.out_tangent, b.in_tangent, u)});
        }
    }
    if (!keys.empty())
        samples.push_back({keys.back().tick, keys.back().value});
    return samples;
}

TqNodeTrack vector_track(const std::vector<std::pair<std::uint16_t, TqVec3>>& samples, TqTrackProperty property) {
    TqNodeTrack track;
    track.property = property;
    for (const auto& [tick, value] : samples) {
        track.times.push_back(static_cast<float>(tick) / 1000.0f);
        track.values.insert(track.values.end(), value.begin(), value.end());
    }
    return track;
}

TqQuat multiply(const TqQuat& a, const TqQuat& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

TqQuat conjugate(const TqQuat& q) {
    return {-q[0], -q[1], -q[2], q[3]};
}

float dot(const TqQuat& a, const TqQuat& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

TqQuat normalised(const TqQuat& q) {
    const float length = std::sqrt(dot(q, q));
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// f · vector part of conj(a)·b, f = θ / sin θ with θ = acos(clamped dot(a, b)).
TqVec3 log_difference(const TqQuat& a, const TqQuat& b) {
    const float theta = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
    const float sine = std::sin(theta);
    const float f = std::fabs(sine) > 0.0001f ? theta / sine : 1.0f;
    const TqQuat d = multiply(conjugate(a), b);
    return {f * d[0], f * d[1], f * d[2]};
}

TqQuat exponential(const TqVec3& v) {
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float s = r > 0.0001f ? std::sin(r) / r : 1.0f;
    return normalised({v[0] * s, v[1] * s, v[2] * s, std::cos(r)});
}

TqNodeTrack quaternion_track(const std::vector<std::pair<std::uint16_t, TqQuat>>& samples) {
    TqNodeTrack track;
    track.property = TqTrackProperty::Rotation;
    for (const auto& [tick, value] : samples) {
        track.times.push_back(static_cast<float>(tick) / 1000.0f);
        track.values.insert(track.values.end(), value.begin(), value.end());
    }
    return track;
}

// The union of ticks with each axis evaluated there; none when no axis has a key.
TqResult<std::vector<std::pair<std::uint16_t, TqVec3>>> merge_axes(
    const std::array<std::optional<std::vector<TqAxisSample>>, 3>& axes) {
    std::set<std::uint16_t> ticks;
    for (const auto& axis : axes) {
        if (axis) {
            for (const auto& sample : *axis)
                ticks.insert(sample.tick);
        }
    }
    if (ticks.empty())
        return tl::unexpected(tq_invalid_source("TQ axis track has no keyframes"));
    const auto evaluate = [](const std::optional<std::vector<TqAxisSample>>& axis, std::uint16_t tick) {
        if (!axis || axis->empty())
            return 0.0f;
        if (tick <= axis->front().tick)
            return axis->front().value;
        if (tick >= axis->back().tick)
            return axis->back().value;
        const auto next = std::upper_bound(axis->begin(), axis->end(), tick,
                                           [](std::uint16_t t, const TqAxisSample& s) { return t < s.tick; });
        const auto& b = *next;
        const auto& a = *(next - 1);
        const float u = static_cast<float>(tick - a.tick) / static_cast<float>(b.tick - a.tick);
        return a.value + (b.value - a.value) * u;
    };
    std::vector<std::pair<std::uint16_t, TqVec3>> samples;
    for (std::uint16_t tick : ticks)
        samples.emplace_back(tick, TqVec3{evaluate(axes[0], tick), evaluate(axes[1], tick), evaluate(axes[2], tick)});
    return samples;
}

}  // namespace

TqResult<TqVectorKey> read_tq_vector_key(TqReader& reader, bool extended) {
    TqVectorKey key;
    KELVANE_TQ_TRY(tick, read_tq_u16(reader));
    KELVANE_TQ_TRY(value, scaled_vec3(reader));
    key.tick = tick, key.value = value;
    if (extended) {
        KELVANE_TQ_TRY(in_tangent, scaled_vec3(reader));
        KELVANE_TQ_TRY(out_tangent, scaled_vec3(reader));
        key.in_tangent = in_tangent, key.out_tangent = out_tangent;
    }
    return key;
}

TqResult<TqVectorKey> read_tq_scale_key(TqReader& reader, bool extended) {
    TqVectorKey key;
    KELVANE_TQ_TRY(tick, read_tq_u16(reader));
    KELVANE_TQ_TRY(scale, read_tq_u8(reader));
    const float s = static_cast<float>(scale) / 50.0f;
    key.tick = tick, key.value = {s, s, s};
    if (extended) {
        KELVANE_TQ_TRY(in_tangent, scaled_i16(reader, 1000.0f));
        KELVANE_TQ_TRY(out_tangent, scaled_i16(reader, 1000.0f));
        key.in_tangent = {in_tangent, in_tangent, in_tangent};
        key.out_tangent = {out_tangent, out_tangent, out_tangent};
    }
    return key;
}

TqResult<TqAxisKey> read_tq_axis_key(TqReader& reader, bool extended) {
    TqAxisKey key;
    KELVANE_TQ_TRY(tick, read_tq_u16(reader));
    KELVANE_TQ_TRY(value, scaled_i16(reader, 1000.0f));
    key.tick = tick, key.value = value;
    if (extended) {
        KELVANE_TQ_TRY(in_tangent, scaled_i16(reader, 1000.0f));
        KELVANE_TQ_TRY(out_tangent, scaled_i16(reader, 1000.0f));
        key.in_tangent = in_tangent, key.out_tangent = out_tangent;
    }
    return key;
}

TqResult<TqQuaternionKey> read_tq_quaternion_key(TqReader& reader, bool extended) {
    TqQuaternionKey key;
    KELVANE_TQ_TRY(tick, read_tq_u16(reader));
    key.tick = tick;
    TqQuat q{};
    for (float& component : q) {
        KELVANE_TQ_TRY(value, scaled_i16(reader, 10000.0f));
        component = value;
    }
    const float length = std::sqrt(q[3] * q[3] + (q[2] * q[2] + (q[1] * q[1] + q[0] * q[0])));
    if (!std::isfinite(length))
        return tl::unexpected(GlbLoweringError{GlbLoweringError::Kind::InvalidValue, "non-finite TQ quaternion"});
    key.value =
        length < 0.0001f ? TqQuat{0, 0, 0, 1} : TqQuat{q[0] / length, q[1] / length, q[2] / length, q[3] / length};
    if (extended) {
        KELVANE_TQ_TRY(tension, scaled_i16(reader, 1000.0f));
        KELVANE_TQ_TRY(continuity, scaled_i16(reader, 1000.0f));
        KELVANE_TQ_TRY(bias, scaled_i16(reader, 1000.0f));
        key.tension = tension, key.continuity = continuity, key.bias = bias;
    }
    return key;
}

TqQuat tq_slerp(const TqQuat& a, const TqQuat& b_in, float s) {
    TqQuat b = b_in;
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b[0], -b[1], -b[2], -b[3]};
        d = -d;
    }
    if (d > kParallel)
        return normalised({a[0] * (1 - s) + b[0] * s, a[1] * (1 - s) + b[1] * s, a[2] * (1 - s) + b[2] * s,
                           a[3] * (1 - s) + b[3] * s});
    const float theta = std::acos(d);
    const float wa = std::sin(theta * (1 - s)) / std::sin(theta);
    const float wb = std::sin(theta * s) / std::sin(theta);
    return {a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb, a[3] * wa + b[3] * wb};
}

std::vector<std::pair<std::uint16_t, TqQuat>> sample_tq_tcb_keys(const std::vector<TqQuaternionKey>& keys) {
    const std::size_t n = keys.size();
    std::vector<TqQuat> outgoing(n), incoming(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = keys[i == 0 ? 0 : i - 1];
        const auto& m = keys[std::min(i + 1, n - 1)];
        const auto& k = keys[i];
        if (m.tick == p.tick) {
            outgoing[i] = incoming[i] = k.value;
            continue;
        }
        const TqVec3 l1 = log_difference(p.value, k.value);
        const TqVec3 l2 = log_difference(k.value, m.value);
        const float span = static_cast<float>(m.tick - p.tick);
        const float w_in = (1 - k.tension) * static_cast<float>(k.tick - p.tick) / span;
        const float w_out = (1 - k.tension) * static_cast<float>(m.tick - k.tick) / span;
        const float c = k.continuity, b = k.bias;
        TqVec3 ta{}, tb{}, a_arg{}, b_arg{};
        for (int j = 0; j < 3; ++j) {
            ta[j] = w_in * ((1 + c) * (1 + b) * l1[j] + (1 - c) * (1 - b) * l2[j]);
            tb[j] = w_out * ((1 - c) * (1 + b) * l1[j] + (1 + c) * (1 - b) * l2[j]);
            a_arg[j] = 0.5f * (ta[j] - l2[j]);
            b_arg[j] = 0.5f * (l1[j] - tb[j]);
        }
        outgoing[i] = multiply(k.value, exponential(a_arg));
        incoming[i] = multiply(k.value, exponential(b_arg));
    }
    std::vector<std::pair<std::uint16_t, TqQuat>> samples;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto& a = keys[i];
        const auto& b = keys[i + 1];
        for (std::uint32_t t = a.tick; t < b.tick; ++t) {
            const float u = static_cast<float>(t - a.tick) / static_cast<float>(b.tick - a.tick);
            const TqQuat s1 = tq_slerp(a.value, b.value, u);
            const TqQuat s2 = tq_slerp(outgoing[i], incoming[i + 1], u);
            samples.emplace_back(static_cast<std::uint16_t>(t), normalised(tq_slerp(s1, s2, 2 * u * (1 - u))));
        }
    }
    if (n > 0)
        samples.emplace_back(keys.back().tick, keys.back().value);
    return samples;
}

TqResult<TqNodeTrack> merge_tq_translation_axes(const std::array<std::optional<std::vector<TqAxisSample>>, 3>& axes) {
    return merge_axes(axes).map(
        [](const auto& samples) { return vector_track(samples, TqTrackProperty::Translation); });
}

TqResult<TqNodeTrack> merge_tq_rotation_axes(const std::array<std::optional<std::vector<TqAxisSample>>, 3>& axes) {
    return merge_axes(axes).map([](const auto& samples) {
        std::vector<std::pair<std::uint16_t, TqQuat>> rotations;
        rotations.reserve(samples.size());
        for (const auto& [tick, angles] : samples) {
            const float sx = std::sin(angles[0] / 2), cx = std::cos(angles[0] / 2);
            const float sy = std::sin(angles[1] / 2), cy = std::cos(angles[1] / 2);
            const float sz = std::sin(angles[2] / 2), cz = std::cos(angles[2] / 2);
            rotations.emplace_back(tick, TqQuat{sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
                                                cx * cy * sz + sx * sy * cz, cx * cy * cz - sx * sy * sz});
        }
        return quaternion_track(rotations);
    });
}

TqResult<TqNode> read_tq_node(TqReader& reader, std::uint32_t header_variant) {
    const std::uint64_t start = reader.cursor;
    if (start > UINT64_MAX - 32)
        return tl::unexpected(tq_invalid_source("TQ cursor overflow"));
    if (start + 32 > reader.bytes.size())
        return tl::unexpected(tq_invalid_source("truncated TQ file"));
    auto name_bytes = reader.bytes.subspan(start, 32);
    for (std::size_t i = 0; i < name_bytes.size(); ++i) {
        if (name_bytes[i] == 0) {
            name_bytes = name_bytes.first(i);
            break;
        }
    }
    if (!netimmerse_nif_source::validate_utf8(name_bytes))
        return tl::unexpected(tq_invalid_source("non-UTF-8 TQ node name"));
    TqNode node;
    node.name.assign(reinterpret_cast<const char*>(name_bytes.data()), name_bytes.size());
    strip_trailing_white_space(node.name);
    reader.cursor = start + 32;
    KELVANE_TQ_TRY(track_count, read_tq_u16(reader));
    KELVANE_TQ_TRY(unused, read_tq_u16(reader));
    (void)unused;
    KELVANE_TQ_TRY(node_size, read_tq_u16(reader));
    reader.cursor = start + 44;
    const std::uint64_t node_end = start + node_size;
    if (node_end > reader.bytes.size())
        return tl::unexpected(tq_invalid_source("invalid TQ node range"));
    const std::uint64_t header_end = start + (header_variant == 1 ? 84 : 44);
    if (header_end > node_end)
        return tl::unexpected(tq_invalid_source("invalid TQ node header"));
    reader.cursor = header_end;

    std::array<std::optional<std::vector<TqAxisSample>>, 3> translation_axes;
    std::array<std::optional<std::vector<TqAxisSample>>, 3> rotation_axes;
    for (std::uint16_t t = 0; t < track_count; ++t) {
        const std::uint64_t track_start = reader.cursor;
        KELVANE_TQ_TRY(type, read_tq_u16(reader));
        KELVANE_TQ_TRY(key_count, read_tq_u16(reader));
        KELVANE_TQ_TRY(track_size, read_tq_u16(reader));
        KELVANE_TQ_TRY(skipped, read_tq_u16(reader));
        (void)skipped;
        if (track_start + track_size > node_end)
            return tl::unexpected(tq_invalid_source("invalid TQ track range"));
        const bool extended = type == 1 || type == 16 || (type >= 6 && type <= 8) || type == 12;
        if (type == 1 || type == 2 || type == 16 || type == 17) {
            std::vector<TqVectorKey> keys;
            for (std::uint16_t k = 0; k < key_count; ++k) {
                KELVANE_TQ_TRY(key,
                               type <= 2 ? read_tq_vector_key(reader, extended) : read_tq_scale_key(reader, extended));
                keys.push_back(key);
            }
            const auto property = type <= 2 ? TqTrackProperty::Translation : TqTrackProperty::Scale;
            if (extended) {
                order_keys(keys);
                KELVANE_TQ_CHECK(spend(reader, curve_sample_count(keys)));
                node.tracks.push_back(vector_track(resample_hermite_vector_keys(keys), property));
            } else {
                order_keys(keys);
                std::vector<std::pair<std::uint16_t, TqVec3>> samples;
                for (const auto& key : keys)
                    samples.emplace_back(key.tick, key.value);
                node.tracks.push_back(vector_track(samples, property));
            }
        } else if (type >= 3 && type <= 8) {
            std::vector<TqAxisKey> keys;
            for (std::uint16_t k = 0; k < key_count; ++k) {
                KELVANE_TQ_TRY(key, read_tq_axis_key(reader, extended));
                keys.push_back(key);
            }
            if (extended) {
                order_keys(keys);
                KELVANE_TQ_CHECK(spend(reader, curve_sample_count(keys)));
            }
            auto samples = read_axis_samples(std::move(keys), extended);
            if (type <= 5)
                translation_axes[type - 3] = std::move(samples);
            else
                rotation_axes[type - 6] = std::move(samples);
        } else if (type == 12 || type == 14) {
            std::vector<TqQuaternionKey> keys;
            for (std::uint16_t k = 0; k < key_count; ++k) {
                KELVANE_TQ_TRY(key, read_tq_quaternion_key(reader, extended));
                keys.push_back(key);
            }
            order_keys(keys);
            if (extended) {
                KELVANE_TQ_CHECK(spend(reader, curve_sample_count(keys)));
                node.tracks.push_back(quaternion_track(sample_tq_tcb_keys(keys)));
            } else {
                std::vector<std::pair<std::uint16_t, TqQuat>> samples;
                for (const auto& key : keys)
                    samples.emplace_back(key.tick, key.value);
                node.tracks.push_back(quaternion_track(samples));
            }
        } else {
            return tl::unexpected(tq_invalid_source("unsupported TQ track"));
        }
        // Keys may lie outside their track, so tracks of size 0 can read the same keys again and again: every key
        // read counts, or a small file could ask for billions of reads and samples.
        KELVANE_TQ_CHECK(spend(reader, key_count));
        reader.cursor = track_start + track_size;
    }
    const auto any = [](const auto& axes) { return axes[0] || axes[1] || axes[2]; };
    if (any(translation_axes)) {
        KELVANE_TQ_TRY(track, merge_tq_translation_axes(translation_axes));
        node.tracks.push_back(std::move(track));
    }
    if (any(rotation_axes)) {
        KELVANE_TQ_TRY(track, merge_tq_rotation_axes(rotation_axes));
        node.tracks.push_back(std::move(track));
    }
    std::stable_sort(node.tracks.begin(), node.tracks.end(),
                     [](const TqNodeTrack& a, const TqNodeTrack& b) { return a.property < b.property; });
    if (world_definitions::lower::animation_tracks_share_target(node.tracks))
        return tl::unexpected(tq_invalid_source("multiple TQ tracks target one node property"));
    reader.cursor = node_end;
    return node;
}

float tq_clip_duration(float header_duration, const std::vector<TqNode>& nodes, const std::vector<TqMarker>& markers) {
    float duration = header_duration;
    const auto extend = [&](float value) {
        if (value > duration)
            duration = value;
    };
    for (const auto& node : nodes) {
        for (const auto& track : node.tracks) {
            if (!track.times.empty())
                extend(track.times.back());
        }
    }
    for (const auto& marker : markers)
        extend(marker.time);
    return duration;
}

}  // namespace kelvane_game_assets::model_source::tq_animation_quaternion_keyframe_sampling
