#include "game-assets/terrain/source/teal_quill_terrain_source_parsing.hpp"

#include <string>

namespace kelvane_game_assets::terrain::source {
namespace {

GlbLoweringError invalid_source(std::string message) {
    return GlbLoweringError{GlbLoweringError::Kind::InvalidSource, std::move(message)};
}

}  // namespace

std::uint64_t terrain_slope_record_stride(std::uint32_t version) {
    return version == 10 ? 1 : 2;
}

std::uint64_t terrain_slope_tile_count(std::uint32_t grid_width, std::uint32_t grid_height) {
    const auto tiles = [](std::uint32_t cells) -> std::uint64_t { return cells == 0 ? 0 : (cells - 1) / 4; };
    return tiles(grid_width) * tiles(grid_height);
}

std::optional<std::uint8_t> next_terrain_slope_orientation(TerrainSlopeOrientationWalk& walk) {
    if (walk.index >= walk.count)
        return std::nullopt;
    ++walk.index;
    const auto fail = [&](const char* message) -> std::optional<std::uint8_t> {
        *walk.failure_slot = invalid_source(message);
        walk.index = walk.count;
        return std::nullopt;
    };
    const std::uint64_t start = *walk.cursor;
    std::uint64_t end = 0;
    if (__builtin_add_overflow(start, walk.stride, &end))
        return fail("terrain cursor overflow");
    if (end > walk.bytes.size())
        return fail("truncated terrain file");
    *walk.cursor = end;
    const std::uint8_t orientation = walk.bytes[start];
    if (orientation > 1)
        return fail("invalid terrain slope orientation");
    return orientation;
}

tl::expected<std::vector<std::uint8_t>, GlbLoweringError> read_terrain_slope_orientations(
    std::span<const std::uint8_t> bytes, std::uint64_t cursor, std::uint64_t stride, std::uint64_t count) {
    std::optional<GlbLoweringError> failure;
    TerrainSlopeOrientationWalk walk{bytes, &cursor, stride, 0, count, &failure};
    // Grows as records are read, so a huge count in a short file allocates nothing ahead.
    std::vector<std::uint8_t> orientations;
    while (const auto orientation = next_terrain_slope_orientation(walk))
        orientations.push_back(*orientation);
    if (failure)
        return tl::unexpected(std::move(*failure));
    if (cursor != bytes.size())
        return tl::unexpected(invalid_source("unowned terrain post-grid bytes"));
    return orientations;
}

}  // namespace kelvane_game_assets::terrain::source
