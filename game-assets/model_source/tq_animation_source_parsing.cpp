#include "game-assets/model_source/tq_animation_source_parsing.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"
#include "game-assets/model_source/tq_animation_quaternion_keyframe_sampling.hpp"

namespace kelvane_game_assets::model_source::tq_animation_source_parsing {
namespace {

// Checks that `width` bytes follow the cursor, then returns them and moves past them.
TqResult<std::span<const std::uint8_t>> take(TqReader& reader, std::uint64_t width) {
    if (reader.cursor > UINT64_MAX - width)
        return tl::unexpected(tq_invalid_source("TQ cursor overflow"));
    if (reader.cursor + width > reader.bytes.size())
        return tl::unexpected(tq_invalid_source("truncated TQ file"));
    const auto field = reader.bytes.subspan(reader.cursor, width);
    reader.cursor += width;
    return field;
}

template <typename T>
TqResult<T> read_little_endian(TqReader& reader) {
    auto field = take(reader, sizeof(T));
    if (!field)
        return tl::unexpected(std::move(field.error()));
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= std::uint64_t{(*field)[i]} << (8 * i);
    return static_cast<T>(value);
}

}  // namespace

GlbLoweringError tq_invalid_source(std::string message) {
    return {GlbLoweringError::Kind::InvalidSource, std::move(message)};
}

TqResult<std::uint8_t> read_tq_u8(TqReader& reader) {
    return read_little_endian<std::uint8_t>(reader);
}
TqResult<std::uint16_t> read_tq_u16(TqReader& reader) {
    return read_little_endian<std::uint16_t>(reader);
}
TqResult<std::int16_t> read_tq_i16(TqReader& reader) {
    return read_little_endian<std::uint16_t>(reader).map(
        [](std::uint16_t v) { return std::bit_cast<std::int16_t>(v); });
}
TqResult<std::uint32_t> read_tq_u32(TqReader& reader) {
    return read_little_endian<std::uint32_t>(reader);
}
TqResult<float> read_tq_f32(TqReader& reader) {
    return read_tq_u32(reader).map([](std::uint32_t v) { return std::bit_cast<float>(v); });
}

TqResult<TqHeader> read_tq_header(TqReader& reader) {
    TqHeader header;
    auto variant = read_tq_u32(reader);
    auto duration = variant ? read_tq_f32(reader) : TqResult<float>(tl::unexpect, variant.error());
    auto node_count = duration ? read_tq_u16(reader) : TqResult<std::uint16_t>(tl::unexpect, duration.error());
    auto flags = node_count ? read_tq_u16(reader) : TqResult<std::uint16_t>(tl::unexpect, node_count.error());
    if (!flags)
        return tl::unexpected(tq_invalid_source("truncated TQ file"));
    header = {*variant, *duration, *node_count, *flags};
    // +0 and -0 pass.
    if (!std::isfinite(header.duration) || header.duration < 0.0f)
        return tl::unexpected(GlbLoweringError{GlbLoweringError::Kind::InvalidValue, "invalid TQ duration"});
    const std::uint64_t length = header.variant == 1 ? 128 : 12;
    if (length > reader.bytes.size())
        return tl::unexpected(tq_invalid_source("truncated TQ animation header"));
    reader.cursor = length;
    return header;
}

TqResult<std::vector<TqMarker>> read_tq_markers(TqReader& reader) {
    std::vector<TqMarker> markers;
    while (true) {
        const std::uint64_t start = reader.cursor;
        if (start > UINT64_MAX - 6 || start + 6 > reader.bytes.size())
            return markers;
        auto time = read_tq_f32(reader);
        auto width = time ? read_tq_u16(reader) : TqResult<std::uint16_t>(tl::unexpect, time.error());
        if (!width)
            return tl::unexpected(std::move(width.error()));
        if (*width == 0) {
            reader.cursor = start;
            return markers;
        }
        auto field = take(reader, *width);
        if (!field)
            return tl::unexpected(std::move(field.error()));
        auto name = *field;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] == 0) {
                name = name.first(i);
                break;
            }
        }
        if (!netimmerse_nif_source::validate_utf8(name))
            return tl::unexpected(tq_invalid_source("non-UTF-8 TQ marker name"));
        // -0 passes.
        if (name.empty() || !std::isfinite(*time) || *time < 0.0f)
            return tl::unexpected(tq_invalid_source("invalid TQ marker"));
        markers.push_back({std::string(reinterpret_cast<const char*>(name.data()), name.size()), *time});
    }
}

TqResult<void> check_tq_trailing_bytes(const TqReader& reader) {
    for (std::uint64_t i = reader.cursor; i < reader.bytes.size(); ++i) {
        if (reader.bytes[i] != 0)
            return tl::unexpected(tq_invalid_source("unowned TQ trailing bytes"));
    }
    return {};
}

std::uint64_t tq_sample_budget(std::size_t file_size) {
    return std::clamp<std::uint64_t>(std::uint64_t{file_size} * 1024, std::uint64_t{1} << 16, std::uint64_t{1} << 24);
}

TqResult<TqAnimation> read_tq_animation(std::span<const std::uint8_t> bytes) {
    TqReader reader{bytes, 0, 0, tq_sample_budget(bytes.size())};
    TqAnimation animation;
    auto header = read_tq_header(reader);
    if (!header)
        return tl::unexpected(std::move(header.error()));
    animation.header = *header;
    for (std::uint16_t i = 0; i < header->node_count; ++i) {
        auto node = tq_animation_quaternion_keyframe_sampling::read_tq_node(reader, header->variant);
        if (!node)
            return tl::unexpected(std::move(node.error()));
        animation.nodes.push_back(std::move(*node));
    }
    auto markers = read_tq_markers(reader);
    if (!markers)
        return tl::unexpected(std::move(markers.error()));
    animation.markers = std::move(*markers);
    if (auto trailing = check_tq_trailing_bytes(reader); !trailing)
        return tl::unexpected(std::move(trailing.error()));
    animation.clip_duration = tq_animation_quaternion_keyframe_sampling::tq_clip_duration(
        header->duration, animation.nodes, animation.markers);
    return animation;
}

}  // namespace kelvane_game_assets::model_source::tq_animation_source_parsing
