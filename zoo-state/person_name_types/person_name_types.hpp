// The seeded choice of the two name rows that make up a generated person name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kelvane_zoo_state::person_name_types {

using PersonNamePoolId = std::array<std::uint8_t, 16>;

struct GeneratedPersonNameRowSelection {
    PersonNamePoolId pool{};
    std::uint32_t first_row = 0;   // row of the pool's first name list
    std::uint32_t second_row = 0;  // row of the pool's second name list

    friend bool operator==(const GeneratedPersonNameRowSelection&, const GeneratedPersonNameRowSelection&) = default;
};

// Least form of a person-name pool record: only the lengths of its two name lists are read here.
struct PersonNamePoolListLengths {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};

// Chooses one row in each list of the pool `pool_id`, whose record lookup gave `pool` (none when the pool does not
// exist). None when either list is empty or longer than a 32-bit row number can address.
std::optional<GeneratedPersonNameRowSelection> seeded_person_name_row_selection(
    const std::optional<PersonNamePoolListLengths>& pool, const PersonNamePoolId& pool_id, std::uint64_t seed);

}  // namespace kelvane_zoo_state::person_name_types
