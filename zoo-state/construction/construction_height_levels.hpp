// The height level the player chooses for the current construction tool, one level per group of tool kinds. A
// level counts half metres.
#pragma once

#include <cstdint>
#include <optional>

namespace kelvane_zoo_state::construction {

// The three levels of the construction core's tool settings record.
struct ConstructionHeightLevels {
    std::uint8_t first_level = 2;   // tool kinds 4 and 10; 2..16
    std::uint8_t second_level = 8;  // tool kinds 5, 6, 7; 8..16
    std::uint8_t third_level = 6;   // tool kinds 0, 1, 2, 3; 6..16

    bool operator==(const ConstructionHeightLevels&) const = default;
};

// Steps the kind's level by the sign of `step`, clamped into the kind's minimum and 16, and returns the new height
// in metres; none, with nothing changed, for a kind without a level.
std::optional<float> step_height_level_by_kind(ConstructionHeightLevels& levels, std::uint8_t tool_kind,
                                               std::int32_t step);

}  // namespace kelvane_zoo_state::construction
