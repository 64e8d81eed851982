#include "game-assets/terrain/source/teal_quill_terrain_source_parsing.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kelvane_game_assets::terrain::source {
namespace {

using Kind = GlbLoweringError::Kind;

TEST(TerrainSlopeOrientationTest, StrideAndTileCountFollowVersionAndGrid) {
    EXPECT_EQ(terrain_slope_record_stride(10), 1U);
    EXPECT_EQ(terrain_slope_record_stride(11), 2U);
    EXPECT_EQ(terrain_slope_record_stride(9), 2U);
    EXPECT_EQ(terrain_slope_tile_count(5, 5), 1U);
    EXPECT_EQ(terrain_slope_tile_count(9, 5), 2U);
    EXPECT_EQ(terrain_slope_tile_count(8, 8), 1U);
    EXPECT_EQ(terrain_slope_tile_count(4, 9), 0U);
    EXPECT_EQ(terrain_slope_tile_count(0, 9), 0U);
}

TEST(TerrainSlopeOrientationTest, ReadsRecordsToTheEndOfTheFile) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t cursor, stride, count;
        std::vector<std::uint8_t> orientations;
    };
    const Case cases[] = {
        {"version 10, one tile", {9, 9, 1}, 2, 1, 1, {1}},
        {"other version, second byte unread", {9, 0, 7}, 1, 2, 1, {0}},
        {"several tiles in order", {1, 0, 0, 0, 1, 0}, 0, 2, 3, {1, 0, 1}},
        {"no tiles", {9, 9}, 2, 1, 0, {}},
    };
    for (const Case& c : cases) {
        const auto read = read_terrain_slope_orientations(c.bytes, c.cursor, c.stride, c.count);
        ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error().message;
        EXPECT_EQ(*read, c.orientations) << c.name;
    }
}

TEST(TerrainSlopeOrientationTest, BadRecordsFailWithTheirTexts) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t cursor, stride, count;
        const char* message;
    };
    const Case cases[] = {
        {"orientation 2", {0, 2}, 0, 1, 2, "invalid terrain slope orientation"},
        {"ends inside the last record", {0, 0, 1}, 0, 2, 2, "truncated terrain file"},
        {"no bytes for a record", {}, 0, 1, 1, "truncated terrain file"},
        {"bytes after the last record", {0, 1, 0}, 0, 1, 2, "unowned terrain post-grid bytes"},
        {"count of zero leaves bytes unowned", {5}, 0, 1, 0, "unowned terrain post-grid bytes"},
        {"cursor overflow", {0}, std::numeric_limits<std::uint64_t>::max(), 2, 1, "terrain cursor overflow"},
    };
    for (const Case& c : cases) {
        const auto read = read_terrain_slope_orientations(c.bytes, c.cursor, c.stride, c.count);
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error(), (GlbLoweringError{Kind::InvalidSource, c.message})) << c.name;
    }
}

TEST(TerrainSlopeOrientationTest, CursorMovesPastABadByteButNotPastAMissingRecord) {
    const std::vector<std::uint8_t> bytes{1, 3, 0};
    std::uint64_t cursor = 0;
    std::optional<GlbLoweringError> failure = GlbLoweringError{Kind::Json, "earlier"};
    TerrainSlopeOrientationWalk walk{bytes, &cursor, 2, 0, 5, &failure};
    EXPECT_EQ(next_terrain_slope_orientation(walk), std::optional<std::uint8_t>(1));
    EXPECT_EQ(cursor, 2U);
    EXPECT_EQ(next_terrain_slope_orientation(walk), std::nullopt);
    EXPECT_EQ(failure, (GlbLoweringError{Kind::InvalidSource, "truncated terrain file"}));
    EXPECT_EQ(cursor, 2U);
    EXPECT_EQ(next_terrain_slope_orientation(walk), std::nullopt);

    std::uint64_t bad_cursor = 0;
    std::optional<GlbLoweringError> bad_failure;
    TerrainSlopeOrientationWalk bad{bytes, &bad_cursor, 1, 0, 3, &bad_failure};
    EXPECT_EQ(next_terrain_slope_orientation(bad), std::optional<std::uint8_t>(1));
    EXPECT_EQ(next_terrain_slope_orientation(bad), std::nullopt);
    EXPECT_EQ(bad_failure, (GlbLoweringError{Kind::InvalidSource, "invalid terrain slope orientation"}));
    EXPECT_EQ(bad_cursor, 2U);
}

}  // namespace
}  // namespace kelvane_game_assets::terrain::source
