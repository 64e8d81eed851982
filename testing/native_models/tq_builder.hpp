// Builds classic tq animation files byte by byte for tests and fuzz seeds: header, node records with their tracks
// and key records, marker records and trailing bytes. Sizes are computed unless a test overrides them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_testing::native_models {

// Key records; values are given as the file stores them after scaling (coordinates ÷ 1000, quaternions ÷ 10000,
// scale bytes ÷ 50).
std::vector<std::uint8_t> tq_vector_key(std::uint16_t tick, std::array<float, 3> value,
                                        std::optional<std::array<std::array<float, 3>, 2>> tangents = std::nullopt);
std::vector<std::uint8_t> tq_axis_key(std::uint16_t tick, float value,
                                      std::optional<std::array<float, 2>> tangents = std::nullopt);
std::vector<std::uint8_t> tq_quaternion_key(std::uint16_t tick, std::array<float, 4> xyzw,
                                            std::optional<std::array<float, 3>> tcb = std::nullopt);
std::vector<std::uint8_t> tq_scale_key(std::uint16_t tick, std::uint8_t scale,
                                       std::optional<std::array<float, 2>> tangents = std::nullopt);

struct TqTrackSpec {
    std::uint16_t type = 2;
    std::vector<std::vector<std::uint8_t>> keys;
    std::optional<std::uint16_t> key_count;   // stored count; defaults to the number of keys
    std::optional<std::uint16_t> track_size;  // stored size; defaults to 8 + the key bytes
};

struct TqNodeSpec {
    std::string name;  // written as its bytes, cut or zero-padded to 32
    std::vector<TqTrackSpec> tracks;
    std::optional<std::uint16_t> node_size;  // stored size; defaults to the header and the tracks
    std::vector<std::uint8_t> padding;       // bytes after the tracks, inside the node
};

class TqFileBuilder {
public:
    TqFileBuilder& header(std::uint32_t variant, float duration, std::uint16_t flags = 0);
    TqFileBuilder& node_count(std::uint16_t count);
    TqFileBuilder& node(TqNodeSpec node);
    // A marker with its name in a field of `width` bytes (the name's length when not given).
    TqFileBuilder& marker(float time, std::string name, std::optional<std::uint16_t> width = std::nullopt);
    TqFileBuilder& trailing(std::vector<std::uint8_t> bytes);

    std::vector<std::uint8_t> finish() const;

private:
    std::uint32_t variant_ = 0;
    float duration_ = 1.0f;
    std::uint16_t flags_ = 0;
    std::optional<std::uint16_t> node_count_;
    std::vector<TqNodeSpec> nodes_;
    std::vector<std::uint8_t> markers_;
    std::vector<std::uint8_t> trailing_;
};

// A small valid clip: two nodes with translation, TCB rotation, axis rotation and scale tracks, and a marker.
std::vector<std::uint8_t> simple_tq_animation(std::uint32_t header_variant = 0);

}  // namespace kelvane_testing::native_models
