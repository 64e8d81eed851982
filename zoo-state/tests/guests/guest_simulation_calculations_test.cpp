#include "zoo-state/guests/guest_simulation_calculations.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane_zoo_state::guests {
namespace {

GuestMemory seen(std::uint32_t subject, std::int16_t value = 0, std::uint8_t kind = 1) {
    return GuestMemory{engine::Entity{subject, 1}, 0, value, kind};
}

GuestMemories with_capacity(std::uint16_t capacity) {
    GuestMemories memories;
    memories.capacity = capacity;
    return memories;
}

std::vector<std::uint32_t> subjects(const GuestMemories& memories) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < memories.count; ++i)
        out.push_back(memories.entries[i].subject.index);
    return out;
}

TEST(RememberGuestObservation, Placement) {
    struct Case {
        std::string name;
        std::uint16_t capacity;
        std::vector<GuestMemory> observations;
        bool replace_lowest;
        std::vector<std::uint32_t> subjects;
        std::uint16_t cursor;
    };
    const std::vector<Case> cases = {
        {"fills free slots in order", 3, {seen(1), seen(2)}, false, {1, 2}, 2},
        {"filling the last slot wraps the cursor", 3, {seen(1), seen(2), seen(3)}, false, {1, 2, 3}, 0},
        {"full oldest-first overwrites index 0", 3, {seen(1), seen(2), seen(3), seen(4)}, false, {4, 2, 3}, 1},
        {"then index 1", 3, {seen(1), seen(2), seen(3), seen(4), seen(5)}, false, {4, 5, 3}, 2},
        {"same subject and kind replaces in place", 3, {seen(1), seen(2), seen(1, 7)}, false, {1, 2}, 2},
        {"same subject with another kind is separate", 3, {seen(1), seen(1, 0, 2)}, false, {1, 1}, 2},
        {"lowest absolute value: -2 at index 1 goes",
         3,
         {seen(1, 5), seen(2, -2), seen(3, 2), seen(4, 9)},
         true,
         {1, 4, 3},
         2},
        {"lowest absolute value tie keeps the lower index", 2, {seen(1, -3), seen(2, 3), seen(4, 9)}, true, {4, 2}, 1},
        {"int16 minimum counts as the largest magnitude",
         2,
         {seen(1, INT16_MIN), seen(2, 100), seen(3)},
         true,
         {1, 3},
         0},
        {"capacity above the array is limited to ten",
         500,
         {seen(1), seen(2), seen(3), seen(4), seen(5), seen(6), seen(7), seen(8), seen(9), seen(10), seen(11)},
         false,
         {11, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         1},
        {"capacity 0 forgets everything", 0, {seen(1)}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuestMemories memories = with_capacity(c.capacity);
        for (const GuestMemory& observation : c.observations)
            remember_guest_observation(memories, observation, c.replace_lowest);
        EXPECT_EQ(subjects(memories), c.subjects);
        EXPECT_EQ(memories.cursor, c.cursor);
    }
}

TEST(RememberGuestObservation, ReplacingInPlaceStoresTheWholeNewEntry) {
    GuestMemories memories = with_capacity(3);
    remember_guest_observation(memories, seen(1, 4), false);
    GuestMemory again = seen(1, -6);
    again.stamp = 99;
    remember_guest_observation(memories, again, false);
    ASSERT_EQ(memories.count, 1u);
    EXPECT_EQ(memories.entries[0], again);
}

TEST(RememberGuestObservation, LoweredCapacityKeepsEntriesAboveTheLimitUntouched) {
    GuestMemories memories = with_capacity(4);
    for (std::uint32_t s = 1; s <= 4; ++s)
        remember_guest_observation(memories, seen(s), false);
    memories.capacity = 2;
    remember_guest_observation(memories, seen(5), false);
    remember_guest_observation(memories, seen(6), false);
    remember_guest_observation(memories, seen(7), false);
    EXPECT_EQ(subjects(memories), (std::vector<std::uint32_t>{7, 6, 3, 4}));
    EXPECT_EQ(memories.cursor, 1);

    GuestMemories zeroed = with_capacity(3);
    remember_guest_observation(zeroed, seen(1), false);
    zeroed.capacity = 0;
    remember_guest_observation(zeroed, seen(2), false);
    EXPECT_EQ(zeroed.count, 0u);
    EXPECT_EQ(zeroed.cursor, 0);
}

}  // namespace
}  // namespace kelvane_zoo_state::guests
