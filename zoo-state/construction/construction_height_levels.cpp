#include "zoo-state/construction/construction_height_levels.hpp"

#include <algorithm>

namespace kelvane_zoo_state::construction {
namespace {

constexpr std::uint8_t kMaxHeightLevel = 16;

struct KindLevel {
    std::uint8_t ConstructionHeightLevels::*level;
    std::uint8_t minimum;
};

std::optional<KindLevel> level_of_kind(std::uint8_t tool_kind) {
    switch (tool_kind) {
        case 0:
        case 1:
        case 2:
        case 3:
            return KindLevel{&ConstructionHeightLevels::third_level, 6};
        case 4:
        case 10:
            return KindLevel{&ConstructionHeightLevels::first_level, 2};
        case 5:
        case 6:
        case 7:
            return KindLevel{&ConstructionHeightLevels::second_level, 8};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<float> step_height_level_by_kind(ConstructionHeightLevels& levels, std::uint8_t tool_kind,
                                               std::int32_t step) {
    const std::optional<KindLevel> kind = level_of_kind(tool_kind);
    if (!kind)
        return std::nullopt;
    std::uint8_t& level = levels.*(kind->level);
    int stepped = level + (step > 0) - (step < 0);
    stepped = std::clamp(stepped, 0, 255);
    level = static_cast<std::uint8_t>(std::clamp<int>(stepped, kind->minimum, kMaxHeightLevel));
    return static_cast<float>(level) * 0.5f;
}

}  // namespace kelvane_zoo_state::construction
