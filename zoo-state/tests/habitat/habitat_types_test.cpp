#include "zoo-state/habitat/habitat_types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_zoo_state::habitat {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t kMinI32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxI32 = std::numeric_limits<std::int32_t>::max();

const engine::Entity kPond{3, 1};
const engine::Entity kSavanna{8, 2};

TEST(HabitatCellMap, InsertReplacesAndRemoveHonoursTheOwner) {
    HabitatIndex index;
    habitat_cell_map_insert(index, 1, 2, kPond);
    habitat_cell_map_insert(index, 1, 2, kSavanna);
    ASSERT_EQ(index.cells.size(), 1u);
    EXPECT_EQ(index.cells.at({1, 2}), kSavanna);

    habitat_cell_map_remove_entity(index, 1, 2, kPond);  // the cell was claimed by another habitat since
    EXPECT_EQ(index.cells.at({1, 2}), kSavanna);

    habitat_cell_map_remove_entity(index, 9, 9, kSavanna);  // absent cell
    EXPECT_EQ(index.cells.size(), 1u);

    habitat_cell_map_remove_entity(index, 1, 2, kSavanna);
    EXPECT_TRUE(index.cells.empty());
    habitat_cell_map_remove_entity(index, 1, 2, kSavanna);  // empty map
    EXPECT_TRUE(index.cells.empty());
}

TEST(HabitatAtWorldPosition, MapsPositionsToCells) {
    HabitatIndex index;
    habitat_cell_map_insert(index, 0, 0, kPond);
    habitat_cell_map_insert(index, 1, 0, kSavanna);
    habitat_cell_map_insert(index, -1, 0, kSavanna);
    habitat_cell_map_insert(index, kMinI32, 0, kPond);
    habitat_cell_map_insert(index, kMaxI32, 0, kSavanna);
    const HabitatCellGrid grid{.origin_x = 10.0f, .origin_z = -4.0f, .cell_size = 2.0f};

    struct Case {
        std::string name;
        float x, z;
        HabitatCellGrid grid;
        std::optional<engine::Entity> expected;
    };
    const std::vector<Case> cases = {
        {"inside the origin cell", 11.0f, -3.0f, grid, kPond},
        {"on the border: the positive side's cell", 12.0f, -3.0f, grid, kSavanna},
        {"origin itself", 10.0f, -4.0f, grid, kPond},
        {"one cell size left of the origin", 8.0f, -3.0f, grid, kSavanna},
        {"a cell nobody owns", 11.0f, -5.0f, grid, std::nullopt},
        {"far below the i32 range saturates", -1e30f, -3.0f, grid, kPond},
        {"far above the i32 range saturates", 1e30f, -3.0f, grid, kSavanna},
        {"position at infinity", kInf, -3.0f, grid, std::nullopt},
        {"position not a number", 11.0f, kNaN, grid, std::nullopt},
        {"zero cell size", 11.0f, -3.0f, {10.0f, -4.0f, 0.0f}, std::nullopt},
        {"negative cell size", 11.0f, -3.0f, {10.0f, -4.0f, -2.0f}, std::nullopt},
        {"infinite cell size", 11.0f, -3.0f, {10.0f, -4.0f, kInf}, std::nullopt},
        {"cell size not a number", 11.0f, -3.0f, {10.0f, -4.0f, kNaN}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(habitat_at_world_position(index, c.x, c.z, c.grid), c.expected);
    }
}

TEST(HabitatAtWorldPosition, EmptyIndexAnswersNone) {
    EXPECT_EQ(habitat_at_world_position(HabitatIndex{}, 0.5f, 0.5f, {0.0f, 0.0f, 1.0f}), std::nullopt);
}

}  // namespace
}  // namespace kelvane_zoo_state::habitat
