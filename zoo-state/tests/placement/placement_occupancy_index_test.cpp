#include "zoo-state/placement/placement_occupancy_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kelvane_zoo_state::placement {
namespace {

using Entities = std::vector<engine::Entity>;

const engine::Entity A = engine::Entity::from_bits(1), B = engine::Entity::from_bits(2),
                     C = engine::Entity::from_bits(3);

Entities at(const PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z) {
    const auto occupants = iter_placement_cell_occupants_at(index, x, z);
    return Entities(occupants.begin(), occupants.end());
}

bool held_inline(const PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z) {
    return std::holds_alternative<engine::Entity>(index.cells.at(PlacementGridCell{x, z}));
}

TEST(PlacementOccupancyIndex, InsertAndRemoveKeepTheFormsAndOrder) {
    using Index = PlacedObjectFootprintOccupancyIndex;
    struct Case {
        std::string name;
        std::function<void(Index&)> steps;
        Entities expected;  // at cell (-3, 7)
        bool single;
    };
    const Case cases[] = {
        {"same entity twice",
         [](Index& i) {
             insert_placement_cell_occupant(i, -3, 7, A);
             insert_placement_cell_occupant(i, -3, 7, A);
         },
         {A},
         true},
        {"A, B, remove A",
         [](Index& i) {
             insert_placement_cell_occupant(i, -3, 7, A);
             insert_placement_cell_occupant(i, -3, 7, B);
             remove_placement_cell_occupant(i, -3, 7, A);
         },
         {B},
         true},
        {"A, B, C, remove B",
         [](Index& i) {
             for (auto e : {A, B, C})
                 insert_placement_cell_occupant(i, -3, 7, e);
             remove_placement_cell_occupant(i, -3, 7, B);
         },
         {A, C},
         false},
        {"A, B, C, B again",
         [](Index& i) {
             for (auto e : {A, B, C, B})
                 insert_placement_cell_occupant(i, -3, 7, e);
         },
         {A, B, C},
         false},
        {"removing an entity not listed",
         [](Index& i) {
             insert_placement_cell_occupant(i, -3, 7, A);
             insert_placement_cell_occupant(i, -3, 7, B);
             remove_placement_cell_occupant(i, -3, 7, C);
             remove_placement_cell_occupant(i, 3, 7, A);
         },
         {A, B},
         false},
        {"removing another than the single occupant",
         [](Index& i) {
             insert_placement_cell_occupant(i, -3, 7, A);
             remove_placement_cell_occupant(i, -3, 7, B);
         },
         {A},
         true},
    };
    for (const Case& c : cases) {
        Index index;
        c.steps(index);
        EXPECT_EQ(at(index, -3, 7), c.expected) << c.name;
        EXPECT_EQ(held_inline(index, -3, 7), c.single) << c.name;
        for (engine::Entity e : {A, B, C})
            EXPECT_EQ(placement_cell_contains(index, -3, 7, e),
                      std::find(c.expected.begin(), c.expected.end(), e) != c.expected.end())
                << c.name;
        EXPECT_EQ(index.cells.size(), 1U) << c.name;
    }
}

TEST(PlacementOccupancyIndex, RemovingTheOnlyOccupantDeletesTheCell) {
    PlacedObjectFootprintOccupancyIndex index;
    EXPECT_FALSE(placement_cell_contains(index, 0, 0, A));
    remove_placement_cell_occupant(index, 0, 0, A);
    insert_placement_cell_occupant(index, -2147483647 - 1, 2147483647, A);
    insert_placement_cell_occupant(index, 0, 0, A);
    remove_placement_cell_occupant(index, 0, 0, A);
    EXPECT_TRUE(at(index, 0, 0).empty());
    EXPECT_FALSE(placement_cell_contains(index, 0, 0, A));
    EXPECT_EQ(index.cells.size(), 1U);
    EXPECT_EQ(at(index, -2147483647 - 1, 2147483647), Entities{A});
}

// Random inserts and removals over a few cells and entities, against a plain list per cell.
TEST(PlacementOccupancyIndex, MatchesAPlainModel) {
    std::mt19937 random(1234);
    PlacedObjectFootprintOccupancyIndex index;
    std::map<std::pair<int, int>, Entities> model;
    for (int step = 0; step < 5000; ++step) {
        const int x = int(random() % 3) - 1, z = int(random() % 3) - 1;
        const engine::Entity e = engine::Entity::from_bits(1 + random() % 4);
        Entities& list = model[{x, z}];
        const auto found = std::find(list.begin(), list.end(), e);
        if (random() % 2 == 0) {
            insert_placement_cell_occupant(index, x, z, e);
            if (found == list.end())
                list.push_back(e);
        } else {
            remove_placement_cell_occupant(index, x, z, e);
            if (found != list.end())
                list.erase(found);
        }
        ASSERT_EQ(at(index, x, z), list) << step;
        if (list.empty()) {
            ASSERT_FALSE(index.cells.contains(PlacementGridCell{x, z})) << step;
        } else {
            ASSERT_EQ(held_inline(index, x, z), list.size() == 1) << step;
        }
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::placement
