#include "zoo-state/feeding/container_quantity.hpp"

#include <algorithm>

namespace kelvane_zoo_state::feeding {

std::int32_t adjust_container_quantity(std::int32_t amount, std::int32_t capacity, std::int32_t delta) {
    const std::int64_t sum = std::int64_t{amount} + std::int64_t{delta};
    const std::int64_t limit = std::max<std::int64_t>(capacity, 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, limit));
}

}  // namespace kelvane_zoo_state::feeding
