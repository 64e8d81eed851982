// The conversion of classic need values (0..100, higher is needier) to the program's permille scale (1000 is fully
// satisfied), shared by the guest and animal need lowerings.
#pragma once

#include <cstdint>

namespace kelvane_game_assets::world_definitions::lower {

// The value clamped to `lower`..`upper` and rounded half away from zero; not-a-number gives 0.
std::uint16_t clamped_permille(double value, double lower, double upper) noexcept;

// A classic adjustment a as permille with 16 fractional bits, a × −10 × 65536 rounded half away from zero and
// saturated to the signed 32-bit range; not-a-number gives 0.
std::int32_t classic_need_adjustment_q16(double adjustment) noexcept;

}  // namespace kelvane_game_assets::world_definitions::lower
