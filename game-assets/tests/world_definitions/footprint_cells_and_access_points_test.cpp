// Footprint cells and access points read from single placeable elements.
#include "game-assets/world_definitions/lower/footprint_cells_and_access_points.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

source_document::OrderedSourceElement element(const std::string& xml) {
    auto parsed =
        source_document::parse_source_document("p.xml", std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    EXPECT_TRUE(parsed.has_value()) << xml;
    return parsed ? parsed->root : source_document::OrderedSourceElement{};
}

TEST(FootprintCellLowering, CoordinatesAndFlags) {
    struct Case {
        std::string attributes;
        std::optional<FootprintCell> cell;
        std::string message;
    };
    const Case cases[] = {
        {"x='3' z='-2'", FootprintCell{3, -2, 0}, ""},
        {"y='1' z='5'", FootprintCell{0, 1, 0}, ""},
        {"flags='Occupied | walkable,water'", FootprintCell{0, 0, 11}, ""},
        {"flags=''", FootprintCell{0, 0, 0}, ""},
        {"flags='occupied;;'", FootprintCell{0, 0, 1}, ""},
        {"flags=' FoundationRequired entrance'", FootprintCell{0, 0, 20}, ""},
        {"z='abc'", std::nullopt, "invalid child field y: abc"},
        {"x='40000'", std::nullopt, "invalid child field x: 40000"},
        {"flags='blocked'", std::nullopt, "unknown flag blocked"},
    };
    for (const Case& test : cases) {
        const auto cell = lower_footprint_cell(element("<cell " + test.attributes + "/>"));
        if (test.cell) {
            ASSERT_TRUE(cell) << test.attributes;
            EXPECT_EQ(*cell, *test.cell) << test.attributes;
        } else {
            ASSERT_FALSE(cell) << test.attributes;
            EXPECT_EQ(cell.error().message, test.message);
            EXPECT_EQ(cell.error().path, "<world-definition-document>");
        }
    }
}

TEST(AccessPointLowering, PositionsDirectionsAndPurposes) {
    struct Case {
        std::string attributes;
        std::optional<ObjectAccessPoint> point;
        std::string message;
    };
    const Case cases[] = {
        {"", ObjectAccessPoint{}, ""},
        {"x='1' y='2' z='3' purpose='Vehicle'",
         ObjectAccessPoint{{1, 2, 3}, {0, 0, 32767}, AccessPointPurpose::Vehicle}, ""},
        {"type='staff' forwardX='-5'", ObjectAccessPoint{{0, 0, 0}, {-5, 0, 32767}, AccessPointPurpose::Staff}, ""},
        {"purpose='animal' type='staff'", ObjectAccessPoint{{}, {0, 0, 32767}, AccessPointPurpose::Animal}, ""},
        {"purpose='visitor'", std::nullopt, "unknown entrance purpose visitor"},
        {"forwardZ='40000'", std::nullopt, "invalid child field forwardZ: 40000"},
    };
    for (const Case& test : cases) {
        const auto point = lower_object_access_point(element("<entrance " + test.attributes + "/>"));
        if (test.point) {
            ASSERT_TRUE(point) << test.attributes;
            EXPECT_EQ(*point, *test.point) << test.attributes;
        } else {
            ASSERT_FALSE(point) << test.attributes;
            EXPECT_EQ(point.error().message, test.message);
        }
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
