#include "game-data/placement/automatic_placement_footprint.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace kelvane_game_data::placement;

TEST(AutomaticPlacementFootprint, CoversTheBoundsInWholeMetresFromTheMinimumCorner) {
    AutomaticPlacementFootprint record;
    record.footprint_cells = {{9, 9, 9}};
    ASSERT_TRUE(footprint_grid_from_bounds(record, {-0.5f, 0.0f, 1.2f, 0.1f}));
    const std::vector<FootprintGridCell> cells = {{0, 0, 1}, {1, 0, 1}};
    EXPECT_EQ(record.footprint_cells, cells);
    EXPECT_EQ(record.diagonal_footprint_cells, cells);
    EXPECT_EQ(record.origin_cm, (FootprintOrigin{50, 0}));
    EXPECT_EQ(record.diagonal_origin_cm, (FootprintOrigin{50, 0}));

    ASSERT_TRUE(footprint_grid_from_bounds(record, {0.0f, 0.0f, 2.0f, 1.5f}));
    EXPECT_EQ(record.footprint_cells, (std::vector<FootprintGridCell>{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}));
}

TEST(AutomaticPlacementFootprint, SizesAndOrigins) {
    struct Case {
        const char* name;
        HorizontalBounds bounds;
        std::size_t cells;
        FootprintOrigin origin;
    };
    const Case cases[] = {
        {"zero size", {3.0f, 4.0f, 3.0f, 4.0f}, 1, {-300, -400}},
        {"inverted", {1.0f, 1.0f, 0.0f, 0.0f}, 1, {-100, -100}},
        {"half away from zero", {-0.125f, 0.125f, 0.0f, 0.5f}, 1, {13, -13}},
        {"positive minimum", {1.5f, 2.0f, 2.0f, 2.5f}, 1, {-150, -200}},
    };
    for (const Case& c : cases) {
        AutomaticPlacementFootprint record;
        ASSERT_TRUE(footprint_grid_from_bounds(record, c.bounds)) << c.name;
        EXPECT_EQ(record.footprint_cells.size(), c.cells) << c.name;
        EXPECT_EQ(record.origin_cm, c.origin) << c.name;
    }
}

TEST(AutomaticPlacementFootprint, BoundsThatDoNotFitLeaveTheRecordUntouched) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<const char*, HorizontalBounds> cases[] = {
        {"40000 m wide", {0.0f, 0.0f, 40000.0f, 1.0f}},     {"infinite", {0.0f, 0.0f, infinity, 1.0f}},
        {"not a number", {nan, 0.0f, 1.0f, 1.0f}},          {"origin 40000 cm", {-400.0f, 0.0f, -399.5f, 1.0f}},
        {"too many cells", {0.0f, 0.0f, 2000.0f, 2000.0f}},
    };
    for (const auto& [name, bounds] : cases) {
        AutomaticPlacementFootprint record;
        record.footprint_cells = {{7, 7, 7}};
        record.origin_cm = {5, 6};
        const AutomaticPlacementFootprint before = record;
        EXPECT_FALSE(footprint_grid_from_bounds(record, bounds)) << name;
        EXPECT_EQ(record, before) << name;
    }
}

}  // namespace
