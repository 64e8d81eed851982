// The fill of food and drink containers, changed by feeding and by keeper refills only within the capacity.
#pragma once

#include <cstdint>

namespace kelvane_zoo_state::feeding {

// Amounts and capacities in fixed point with 16 fractional bits.
struct FoodContainer {
    std::int32_t amount_q16 = 0;
    std::int32_t capacity_q16 = 0;
};

struct DrinkContainer {
    std::int32_t amount_q16 = 0;
    std::int32_t capacity_q16 = 0;
};

// amount + delta limited to 0..capacity, without wrapping. A negative capacity holds nothing: the result is 0.
std::int32_t adjust_container_quantity(std::int32_t amount, std::int32_t capacity, std::int32_t delta);

}  // namespace kelvane_zoo_state::feeding
