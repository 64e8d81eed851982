#include "zoo-state/transport_tours/tour_scoring_types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane_zoo_state::transport_tours {
namespace {

engine::Entity sight(std::uint32_t index) {
    return engine::Entity{index, 1};
}

TEST(RememberRecentEntity, Storage) {
    struct Case {
        std::string name;
        std::uint16_t limit;
        std::vector<std::uint32_t> sights;
        std::vector<bool> stored;
        std::vector<std::uint32_t> remembered;
        std::uint8_t cursor;
    };
    const std::vector<Case> cases = {
        {"limit 0 stores nothing", 0, {1}, {false}, {}, 0},
        {"a remembered sight is not stored twice", 3, {1, 2, 1}, {true, true, false}, {1, 2}, 0},
        {"full memory overwrites the oldest", 2, {1, 2, 3, 4}, {true, true, true, true}, {3, 4}, 0},
        {"an overwritten sight can be stored again", 2, {1, 2, 3, 1}, {true, true, true, true}, {3, 1}, 0},
        {"no tour limit keeps ten",
         65535,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         std::vector<bool>(11, true),
         {11, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TourObservationMemory memory;
        std::vector<bool> stored;
        for (std::uint32_t s : c.sights)
            stored.push_back(remember_recent_entity(memory, sight(s), c.limit));
        EXPECT_EQ(stored, c.stored);
        std::vector<std::uint32_t> remembered;
        for (std::uint8_t i = 0; i < memory.count; ++i)
            remembered.push_back(memory.entries[i].index);
        EXPECT_EQ(remembered, c.remembered);
        EXPECT_EQ(memory.cursor, c.cursor);
    }
}

TEST(RememberRecentEntity, LoweredLimitShrinksAndOnlyLooksWithinIt) {
    TourObservationMemory memory;
    for (std::uint32_t s = 1; s <= 5; ++s)
        ASSERT_TRUE(remember_recent_entity(memory, sight(s), 65535));
    // Sight 5 lies beyond a limit of 3, so it is not seen as remembered; the memory shrinks to 3 entries.
    EXPECT_TRUE(remember_recent_entity(memory, sight(5), 3));
    EXPECT_EQ(memory.count, 3);
    EXPECT_EQ(memory.entries[0].index, 5u);
    EXPECT_EQ(memory.cursor, 1);
    EXPECT_FALSE(remember_recent_entity(memory, sight(2), 3));
}

}  // namespace
}  // namespace kelvane_zoo_state::transport_tours
