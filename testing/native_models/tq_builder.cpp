#include "testing/native_models/tq_builder.hpp"

#include <cmath>

#include "testing/native_models/tqb_builder.hpp"

namespace kelvane_testing::native_models {
namespace {

std::uint16_t scaled(float value, float factor) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * factor)));
}

}  // namespace

std::vector<std::uint8_t> tq_vector_key(std::uint16_t tick, std::array<float, 3> value,
                                        std::optional<std::array<std::array<float, 3>, 2>> tangents) {
    ByteWriter out;
    out.u16(tick);
    for (float v : value)
        out.u16(scaled(v, 1000));
    if (tangents) {
        for (const auto& tangent : *tangents) {
            for (float v : tangent)
                out.u16(scaled(v, 1000));
        }
    }
    return out.take();
}

std::vector<std::uint8_t> tq_axis_key(std::uint16_t tick, float value, std::optional<std::array<float, 2>> tangents) {
    ByteWriter out;
    out.u16(tick).u16(scaled(value, 1000));
    if (tangents)
        out.u16(scaled((*tangents)[0], 1000)).u16(scaled((*tangents)[1], 1000));
    return out.take();
}

std::vector<std::uint8_t> tq_quaternion_key(std::uint16_t tick, std::array<float, 4> xyzw,
                                            std::optional<std::array<float, 3>> tcb) {
    ByteWriter out;
    out.u16(tick);
    for (float v : xyzw)
        out.u16(scaled(v, 10000));
    if (tcb) {
        for (float v : *tcb)
            out.u16(scaled(v, 1000));
    }
    return out.take();
}

std::vector<std::uint8_t> tq_scale_key(std::uint16_t tick, std::uint8_t scale,
                                       std::optional<std::array<float, 2>> tangents) {
    ByteWriter out;
    out.u16(tick).u8(scale);
    if (tangents)
        out.u16(scaled((*tangents)[0], 1000)).u16(scaled((*tangents)[1], 1000));
    return out.take();
}

TqFileBuilder& TqFileBuilder::header(std::uint32_t variant, float duration, std::uint16_t flags) {
    variant_ = variant, duration_ = duration, flags_ = flags;
    return *this;
}

TqFileBuilder& TqFileBuilder::node_count(std::uint16_t count) {
    node_count_ = count;
    return *this;
}

TqFileBuilder& TqFileBuilder::node(TqNodeSpec node) {
    nodes_.push_back(std::move(node));
    return *this;
}

TqFileBuilder& TqFileBuilder::marker(float time, std::string name, std::optional<std::uint16_t> width) {
    ByteWriter out;
    const auto stored = width.value_or(static_cast<std::uint16_t>(name.size()));
    out.f32(time).u16(stored).fixed_text(name, stored);
    markers_.insert(markers_.end(), out.data().begin(), out.data().end());
    return *this;
}

TqFileBuilder& TqFileBuilder::trailing(std::vector<std::uint8_t> bytes) {
    trailing_ = std::move(bytes);
    return *this;
}

std::vector<std::uint8_t> TqFileBuilder::finish() const {
    ByteWriter out;
    out.u32(variant_).f32(duration_).u16(node_count_.value_or(static_cast<std::uint16_t>(nodes_.size()))).u16(flags_);
    if (variant_ == 1)
        out.zeros(116);
    const std::size_t node_header = variant_ == 1 ? 84 : 44;
    for (const auto& node : nodes_) {
        ByteWriter tracks;
        for (const auto& track : node.tracks) {
            std::size_t key_bytes = 0;
            for (const auto& key : track.keys)
                key_bytes += key.size();
            tracks.u16(track.type).u16(track.key_count.value_or(static_cast<std::uint16_t>(track.keys.size())));
            tracks.u16(track.track_size.value_or(static_cast<std::uint16_t>(8 + key_bytes))).u16(0);
            for (const auto& key : track.keys)
                tracks.bytes(key);
        }
        tracks.bytes(node.padding);
        const auto size = node.node_size.value_or(static_cast<std::uint16_t>(node_header + tracks.size()));
        out.fixed_text(node.name, 32).u16(static_cast<std::uint16_t>(node.tracks.size())).u16(0).u16(size).zeros(6);
        if (variant_ == 1)
            out.zeros(40);
        out.bytes(tracks.data());
    }
    out.bytes(markers_).bytes(trailing_);
    return out.take();
}

std::vector<std::uint8_t> simple_tq_animation(std::uint32_t header_variant) {
    TqFileBuilder file;
    file.header(header_variant, 0.5f, 0b101);
    TqNodeSpec root;
    root.name = "Bip01";
    root.tracks.push_back({2, {tq_vector_key(0, {0, 0, 0}), tq_vector_key(500, {0, 0, 1})}, {}, {}});
    root.tracks.push_back({12,
                           {tq_quaternion_key(0, {0, 0, 0, 1}, std::array<float, 3>{0, 0, 0}),
                            tq_quaternion_key(20, {0, 0, 0.7071f, 0.7071f}, std::array<float, 3>{0.5f, 0, 0})},
                           {},
                           {}});
    root.tracks.push_back({17, {tq_scale_key(0, 50), tq_scale_key(10, 100)}, {}, {}});
    file.node(root);
    TqNodeSpec arm;
    arm.name = "Bip01 Arm";
    arm.tracks.push_back({3, {tq_axis_key(0, 1), tq_axis_key(10, 2)}, {}, {}});
    arm.tracks.push_back(
        {8,
         {tq_axis_key(0, 0, std::array<float, 2>{0, 0}), tq_axis_key(10, 1.5f, std::array<float, 2>{0, 0})},
         {},
         {}});
    file.node(arm);
    file.marker(0.25f, "footstep");
    return file.finish();
}

}  // namespace kelvane_testing::native_models
