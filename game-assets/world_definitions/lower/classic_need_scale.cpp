#include "game-assets/world_definitions/lower/classic_need_scale.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane_game_assets::world_definitions::lower {

std::uint16_t clamped_permille(double value, double lower, double upper) noexcept {
    if (std::isnan(value))
        return 0;
    return static_cast<std::uint16_t>(std::round(std::clamp(value, lower, upper)));
}

std::int32_t classic_need_adjustment_q16(double adjustment) noexcept {
    const double scaled = std::round(adjustment * -10.0 * 65536.0);
    if (std::isnan(scaled))
        return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(scaled, kLowest, kHighest));
}

}  // namespace kelvane_game_assets::world_definitions::lower
