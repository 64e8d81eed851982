#include "zoo-state/feeding/container_quantity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace kelvane_zoo_state::feeding {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(AdjustContainerQuantity, StaysWithinZeroAndCapacity) {
    struct Case {
        std::int32_t amount, capacity, delta, expected;
    };
    const std::vector<Case> cases = {
        {10, 100, -25, 0},   {90, 100, 25, 100}, {40, 100, 25, 65},    {0, 0, 5, 0},    {kMax, kMax, kMax, kMax},
        {kMax, 100, 1, 100}, {0, 100, kMin, 0},  {kMin, 100, kMin, 0}, {-5, 100, 0, 0}, {10, -1, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adjust_container_quantity(c.amount, c.capacity, c.delta), c.expected)
            << c.amount << " + " << c.delta << " within " << c.capacity;
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::feeding
