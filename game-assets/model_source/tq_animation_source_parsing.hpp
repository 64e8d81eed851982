// Classic skeletal animation clips (tq): a header, node records with keyed tracks, marker records and zero bytes
// to the end. This file holds the records, the bounded field reads, the header and marker readers and the reading
// of a whole file; the node records and their tracks are read by the keyframe sampling.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model_source/native_model_glb_encoding.hpp"

namespace kelvane_game_assets::model_source::tq_animation_source_parsing {

using native_model_glb_encoding::GlbLoweringError;

template <typename T>
using TqResult = tl::expected<T, GlbLoweringError>;

struct TqHeader {
    // 1 selects the long (128-byte) header and 84-byte node headers.
    std::uint32_t variant = 0;
    float duration = 0;
    std::uint16_t node_count = 0;
    // Bit 0 loop, bit 1 root motion, bit 2 additive.
    std::uint16_t flags = 0;
};

struct TqMarker {
    std::string name;
    float time = 0;
};

enum class TqTrackProperty : std::uint8_t { Translation = 0, Rotation = 1, Scale = 2 };

// Samples in ascending time (seconds); three values per sample for translation and scale, four (x, y, z, w) for
// rotation, in the source's Z-up axes.
struct TqNodeTrack {
    std::vector<float> times;
    std::vector<float> values;
    TqTrackProperty property = TqTrackProperty::Translation;
};

struct TqNode {
    std::string name;
    // By property, at most one of each.
    std::vector<TqNodeTrack> tracks;
};

struct TqAnimation {
    TqHeader header;
    std::vector<TqNode> nodes;
    std::vector<TqMarker> markers;
    // The header's duration, lengthened to the last sample and the last marker.
    float clip_duration = 0;
};

// The file and one cursor that only moves forward, except back to track and node ends. `samples` counts the
// samples made so far against the file's budget.
struct TqReader {
    std::span<const std::uint8_t> bytes;
    std::uint64_t cursor = 0;
    std::uint64_t samples = 0;
    std::uint64_t sample_budget = 0;
};

// Curved segments make one sample per millisecond, so a few bytes of keys can ask for tens of thousands of
// samples. A file may make at most 1,024 samples per byte (authored clips make a few dozen), at least 65,536 and at
// most 2^24 in all.
std::uint64_t tq_sample_budget(std::size_t file_size);

GlbLoweringError tq_invalid_source(std::string message);

// Each fails with "TQ cursor overflow" or "truncated TQ file".
TqResult<std::uint8_t> read_tq_u8(TqReader& reader);
TqResult<std::uint16_t> read_tq_u16(TqReader& reader);
TqResult<std::int16_t> read_tq_i16(TqReader& reader);
TqResult<std::uint32_t> read_tq_u32(TqReader& reader);
TqResult<float> read_tq_f32(TqReader& reader);

// Leaves the cursor at the header's end (12 bytes, 128 for variant 1).
TqResult<TqHeader> read_tq_header(TqReader& reader);
// Leaves the cursor at the terminating record, or where a record of fewer than six bytes would start.
TqResult<std::vector<TqMarker>> read_tq_markers(TqReader& reader);
// Every byte from the cursor on is zero, else "unowned TQ trailing bytes".
TqResult<void> check_tq_trailing_bytes(const TqReader& reader);

// Header, nodes, markers, trailing bytes, then the clip duration. Pure; may be called from any thread.
TqResult<TqAnimation> read_tq_animation(std::span<const std::uint8_t> bytes);

}  // namespace kelvane_game_assets::model_source::tq_animation_source_parsing
