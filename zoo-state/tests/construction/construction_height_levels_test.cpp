#include "zoo-state/construction/construction_height_levels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_zoo_state::construction {
namespace {

TEST(StepHeightLevelByKind, StepsTheKindsLevelWithinItsLimits) {
    struct Case {
        std::string name;
        ConstructionHeightLevels before;
        std::uint8_t kind;
        std::int32_t step;
        std::optional<float> metres;
        ConstructionHeightLevels after;
    };
    const std::vector<Case> cases = {
        {"kind 4 down from its minimum", {2, 8, 6}, 4, -1, 1.0f, {2, 8, 6}},
        {"kind 0 up from the maximum", {2, 8, 16}, 0, +1, 8.0f, {2, 8, 16}},
        {"step 0 clamps a stored level up to the minimum", {2, 3, 6}, 5, 0, 4.0f, {2, 8, 6}},
        {"step +5 raises by one", {2, 8, 6}, 3, +5, 3.5f, {2, 8, 7}},
        {"step +1 raises by one", {2, 8, 6}, 3, +1, 3.5f, {2, 8, 7}},
        {"largest negative step lowers by one",
         {5, 8, 6},
         10,
         std::numeric_limits<std::int32_t>::min(),
         2.0f,
         {4, 8, 6}},
        {"stored 255 stepped up stops at 255, then clamps to 16", {2, 255, 6}, 7, +1, 8.0f, {2, 16, 6}},
        {"stored 0 stepped down stops at 0, then clamps to the minimum", {0, 8, 6}, 4, -1, 1.0f, {2, 8, 6}},
        {"kind 6 shares the second level", {2, 9, 6}, 6, -1, 4.0f, {2, 8, 6}},
        {"kind 9 has no level", {3, 9, 7}, 9, +1, std::nullopt, {3, 9, 7}},
        {"kind 8 has no level", {3, 9, 7}, 8, -1, std::nullopt, {3, 9, 7}},
        {"kind beyond the tool kinds", {3, 9, 7}, 11, +1, std::nullopt, {3, 9, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConstructionHeightLevels levels = c.before;
        EXPECT_EQ(step_height_level_by_kind(levels, c.kind, c.step), c.metres);
        EXPECT_EQ(levels, c.after);
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::construction
