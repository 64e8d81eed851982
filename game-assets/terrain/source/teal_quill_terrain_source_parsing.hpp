// The slope orientation records that end a classic terrain source file: one per four-cell slope tile of the height
// grid, in tile order, each one byte long in version 10 files and two bytes long (the second unread) otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/model_source/native_model_glb_encoding.hpp"

namespace kelvane_game_assets::terrain::source {

using model_source::native_model_glb_encoding::GlbLoweringError;

// The record stride of a terrain file version: 1 for version 10, 2 for every other.
std::uint64_t terrain_slope_record_stride(std::uint32_t version);

// The number of four-cell slope tiles of a grid: ((width - 1) / 4) x ((height - 1) / 4).
std::uint64_t terrain_slope_tile_count(std::uint32_t grid_width, std::uint32_t grid_height);

struct TerrainSlopeOrientationWalk {
    std::span<const std::uint8_t> bytes;
    // Offset of the next record, shared with the parser, which reads it after the last record.
    std::uint64_t* cursor = nullptr;
    std::uint64_t stride = 2;
    std::uint64_t index = 0;
    std::uint64_t count = 0;
    std::optional<GlbLoweringError>* failure_slot = nullptr;
};

// The next orientation, 0 or 1, or none at the end. A record past the end of the file stores "truncated terrain
// file" (the cursor stays), a bad orientation byte "invalid terrain slope orientation" (the cursor has moved past
// it); both end the walk.
std::optional<std::uint8_t> next_terrain_slope_orientation(TerrainSlopeOrientationWalk& walk);

// Every orientation of `count` records from `cursor`, which must then be the end of the file ("unowned terrain
// post-grid bytes" otherwise).
tl::expected<std::vector<std::uint8_t>, GlbLoweringError> read_terrain_slope_orientations(
    std::span<const std::uint8_t> bytes, std::uint64_t cursor, std::uint64_t stride, std::uint64_t count);

}  // namespace kelvane_game_assets::terrain::source
