#include "zoo-state/placement/placement_footprint_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvane_zoo_state::placement {
namespace {

using Cells = std::vector<PlacementGridCell>;

Cells cells_of(std::optional<std::span<const PlacementGridCell>> cells) {
    return cells ? Cells(cells->begin(), cells->end()) : Cells{};
}

glm::quat yaw_degrees(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(PlacementFootprintGeometry, RotationOctants) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        glm::quat rotation;
        std::uint16_t step;
        std::optional<std::uint8_t> octant;
    };
    const Case cases[] = {
        {"upright", glm::quat(1, 0, 0, 0), 0, 0},
        {"yaw 359.95 with step 0", yaw_degrees(359.95f), 0, 0},
        {"yaw 90", yaw_degrees(90.0f), 0, 2},
        {"yaw 135", yaw_degrees(135.0f), 0, 3},
        {"yaw -90", yaw_degrees(-90.0f), 0, 6},
        {"yaw 45.1 within 0.002 rad", yaw_degrees(45.1f), 0, 1},
        {"yaw 45.2 off the grid", yaw_degrees(45.2f), 0, std::nullopt},
        {"yaw 45 with step 90", yaw_degrees(45.0f), 90, std::nullopt},
        {"yaw 30 with step 30", yaw_degrees(30.0f), 30, std::nullopt},
        {"yaw 90 with step 30", yaw_degrees(90.0f), 30, 2},
        {"tilted 0.003 rad about x", glm::angleAxis(0.003f, glm::vec3(1, 0, 0)), 0, std::nullopt},
        {"tilted 0.001 rad about x", glm::angleAxis(0.001f, glm::vec3(1, 0, 0)), 0, 0},
        {"rolled 0.003 rad about z", yaw_degrees(90.0f) * glm::angleAxis(0.003f, glm::vec3(0, 0, 1)), 0, std::nullopt},
        {"not finite", glm::quat(nan, 0, 0, 0), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        PlacementFootprintDefinition footprint;
        footprint.rotation_step_degrees = c.step;
        EXPECT_EQ(placement_rotation_octant(footprint, c.rotation), c.octant) << c.name;
    }
}

PlacementFootprintDefinition one_cell_with_pivot(std::int16_t ox, std::int16_t oz) {
    PlacementFootprintDefinition footprint;
    footprint.cardinal = {{0, 0, kFootprintCellOccupied}};
    footprint.diagonal = {{0, 0, kFootprintCellOccupied}, {1, 0, kFootprintCellOccupied}};
    footprint.pivot_offset_cm = {PlacementPivotOffset{ox, oz}, PlacementPivotOffset{0, 0}};
    return footprint;
}

TEST(PlacementFootprintGeometry, AnchorAndOccupiedCellsOfATurnedFootprint) {
    const auto footprint = one_cell_with_pivot(50, 50);
    engine::Transform transform = engine::Transform::from_xyz(10.5f, 0.0f, 20.5f);
    transform.rotation = yaw_degrees(90.0f);  // octant 2: one quarter turn; offset (0.5, -0.5)

    EXPECT_EQ(placement_footprint_anchor_cell(footprint, transform, 2), (PlacementGridCell{10, 21}));
    std::vector<PlacementGridCell> scratch{{99, 99}};
    EXPECT_EQ(cells_of(placement_footprint_cells(footprint, transform, scratch)), (Cells{{10, 20}}));

    const auto snapped = snap_placement_transform_to_footprint_grid(footprint, transform);
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped->translation, glm::vec3(10.5f, 0.0f, 20.5f));
    engine::Transform off = transform;
    off.translation = glm::vec3(10.8f, 3.0f, 20.3f);
    off.scale = glm::vec3(2.0f);
    const auto moved = snap_placement_transform_to_footprint_grid(footprint, off);
    EXPECT_EQ(moved->translation, glm::vec3(10.5f, 3.0f, 20.5f));
    EXPECT_EQ(moved->scale, glm::vec3(2.0f));
    EXPECT_EQ(moved->rotation, off.rotation);
}

TEST(PlacementFootprintGeometry, AnchorRoundingAndLimits) {
    const auto footprint = one_cell_with_pivot(0, 0);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        glm::vec3 translation;
        std::optional<PlacementGridCell> anchor;
    };
    const Case cases[] = {
        {{0.5f, 0, -0.5f}, PlacementGridCell{1, -1}},  // halves away from zero
        {{1.49f, 0, -1.51f}, PlacementGridCell{1, -2}},
        {{3e9f, 0, -3e9f}, PlacementGridCell{INT32_MAX, INT32_MIN}},
        {{inf, 0, 0}, std::nullopt},
        {{0, inf, 0}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placement_footprint_anchor_cell(footprint, engine::Transform::from_translation(c.translation), 0),
                  c.anchor)
            << c.translation.x;
}

TEST(PlacementFootprintGeometry, OccupiedCellsPerVariantAndTurn) {
    // An L of three cells with a cell that another rule uses, and a duplicate.
    const std::vector<PlacementFootprintCell> cells = {
        {0, 0, 1}, {1, 0, 1}, {0, 1, 0x03}, {0, 0, 1}, {5, 5, 0x02},
    };
    struct Case {
        std::uint8_t turns;
        Cells expected;  // anchor (100, 200)
    };
    const Case cases[] = {
        {0, {{100, 200}, {101, 200}, {100, 201}}},
        {1, {{100, 198}, {101, 199}, {100, 199}}},
        {2, {{99, 199}, {98, 199}, {99, 198}}},
        {3, {{98, 200}, {99, 200}, {99, 201}}},
    };
    for (const Case& c : cases) {
        std::vector<PlacementGridCell> scratch;
        const auto result = collect_rotated_footprint_cells(cells, 100, 200, c.turns, scratch);
        ASSERT_TRUE(result);
        Cells sorted = c.expected;
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.z != b.z ? a.z < b.z : a.x < b.x; });
        EXPECT_EQ(cells_of(result), sorted) << int(c.turns);
    }

    // No occupied cell: no list.
    std::vector<PlacementGridCell> scratch;
    const std::vector<PlacementFootprintCell> unoccupied = {{0, 0, 0x02}, {1, 1, 0}};
    EXPECT_FALSE(collect_rotated_footprint_cells(unoccupied, 0, 0, 0, scratch));
    PlacementFootprintDefinition empty;
    empty.cardinal = unoccupied;
    EXPECT_FALSE(placement_footprint_cells(empty, engine::Transform{}, scratch));

    // Odd octants use the diagonal variant.
    const auto footprint = one_cell_with_pivot(0, 0);
    engine::Transform diagonal = engine::Transform::from_xyz(3.0f, 0.0f, 4.0f);
    diagonal.rotation = yaw_degrees(45.0f);
    EXPECT_EQ(cells_of(placement_footprint_cells(footprint, diagonal, scratch)), (Cells{{3, 4}, {4, 4}}));
    diagonal.rotation = yaw_degrees(50.0f);
    EXPECT_FALSE(placement_footprint_cells(footprint, diagonal, scratch));
}

TEST(PlacementFootprintGeometry, TerrainSlope) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::array<float, 3> normal;
        std::uint32_t permille;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0},
        {{1, 1, 0}, 1000},
        {{0.3f, 1, 0.4f}, 500},
        {{0.0005f, 1, 0}, 1},  // half a thousandth goes away from zero
        {{1, 0, 0}, UINT32_MAX},
        {{0, -1, 0}, UINT32_MAX},
        {{nan, 1, 0}, UINT32_MAX},
        {{1, 1e-12f, 0}, UINT32_MAX},  // saturates
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrain_slope_permille(c.normal), c.permille) << c.normal[0] << " " << c.normal[1];
}

TEST(PlacementFootprintGeometry, AuthoredEntrances) {
    struct Case {
        PackedAuthoredEntrance packed;
        PlacedObjectAuthoredEntrance expected;
    };
    const Case cases[] = {
        {{{150, 0, -250}, {32767, 0, 0}, 3}, {{1.5f, 0.0f, -2.5f}, {1.0f, 0.0f, 0.0f}, 3}},
        {{{150, 20, -250}, {0, 0, 0}, 9}, {{1.5f, 0.2f, -2.5f}, {0.0f, 0.0f, 0.0f}, 9}},
        {{{0, 0, 0}, {0, 0, -100}, 0}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0}},
    };
    for (const Case& c : cases) {
        const auto entrance = decode_placed_object_authored_entrance(c.packed);
        EXPECT_NEAR(glm::distance(entrance.position, c.expected.position), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(entrance.direction, c.expected.direction), 0.0f, 1e-6f);
        EXPECT_EQ(entrance.purpose, c.expected.purpose);
    }
    const auto diagonal = decode_placed_object_authored_entrance({{}, {1000, 1000, 0}, 0});
    EXPECT_NEAR(glm::length(diagonal.direction), 1.0f, 1e-6f);
}

struct FakeDefinitions {
    std::optional<int> find_object_definition(int id) const { return id < 10 ? std::optional(id) : std::nullopt; }
    std::optional<int> find_placeable_definition(int id) const {
        return id % 2 == 0 ? std::optional(id * 100) : std::nullopt;
    }
};

TEST(PlacementFootprintGeometry, PlaceableDefinitionOnlyOfAnObjectDefinition) {
    const FakeDefinitions definitions;
    EXPECT_EQ(placeable_definition_of_object(definitions, 4), 400);
    EXPECT_EQ(placeable_definition_of_object(definitions, 3), std::nullopt);
    EXPECT_EQ(placeable_definition_of_object(definitions, 12), std::nullopt);
}

}  // namespace
}  // namespace kelvane_zoo_state::placement
