#include "zoo-state/person_name_types/person_name_types.hpp"

#include <bit>
#include <limits>

namespace kelvane_zoo_state::person_name_types {

std::optional<GeneratedPersonNameRowSelection> seeded_person_name_row_selection(
    const std::optional<PersonNamePoolListLengths>& pool, const PersonNamePoolId& pool_id, std::uint64_t seed) {
    if (!pool)
        return std::nullopt;
    constexpr std::uint64_t kMaxRows = std::numeric_limits<std::uint32_t>::max();
    if (pool->first == 0 || pool->first > kMaxRows || pool->second == 0 || pool->second > kMaxRows)
        return std::nullopt;
    const auto x = static_cast<std::uint32_t>(std::rotl(seed, 17));
    const auto y = static_cast<std::uint32_t>(seed >> 11);
    return GeneratedPersonNameRowSelection{pool_id, x % static_cast<std::uint32_t>(pool->first),
                                           y % static_cast<std::uint32_t>(pool->second)};
}

}  // namespace kelvane_zoo_state::person_name_types
