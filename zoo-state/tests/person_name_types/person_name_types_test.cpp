#include "zoo-state/person_name_types/person_name_types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane_zoo_state::person_name_types {
namespace {

TEST(SeededPersonNameRowSelection, Rows) {
    struct Case {
        std::string name;
        std::optional<PersonNamePoolListLengths> pool;
        std::uint64_t seed;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> rows;
    };
    const std::vector<Case> cases = {
        {"missing pool", std::nullopt, 1, std::nullopt},
        {"empty second list", PersonNamePoolListLengths{4, 0}, 1, std::nullopt},
        {"empty first list", PersonNamePoolListLengths{0, 4}, 1, std::nullopt},
        {"list longer than a row number reaches", PersonNamePoolListLengths{4, 4294967296ull}, 1, std::nullopt},
        {"longest addressable list", PersonNamePoolListLengths{4294967295ull, 1}, 1,
         std::pair<std::uint32_t, std::uint32_t>{131072, 0}},
        {"seed 0", PersonNamePoolListLengths{7, 9}, 0, std::pair<std::uint32_t, std::uint32_t>{0, 0}},
        // rotl(seed, 17) takes bit 47 to bit 0 and bit 63 to bit 16; seed >> 11 takes bit 11 to bit 0 and bit 63 past
        // the low 32 bits.
        {"high bit feeds the first row", PersonNamePoolListLengths{1000, 1000}, 1ull << 47,
         std::pair<std::uint32_t, std::uint32_t>{1, 0}},
        {"bit 11 feeds the second row", PersonNamePoolListLengths{1000, 1000}, 1ull << 11,
         std::pair<std::uint32_t, std::uint32_t>{(1u << 28) % 1000, 1}},
        {"top bit wraps into the first row", PersonNamePoolListLengths{1u << 20, 3}, 1ull << 63,
         std::pair<std::uint32_t, std::uint32_t>{1u << 16, 0}},
    };
    const PersonNamePoolId pool_id{0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto selection = seeded_person_name_row_selection(c.pool, pool_id, c.seed);
        ASSERT_EQ(selection.has_value(), c.rows.has_value());
        if (!selection)
            continue;
        EXPECT_EQ(selection->pool, pool_id);
        EXPECT_EQ(selection->first_row, c.rows->first);
        EXPECT_EQ(selection->second_row, c.rows->second);
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::person_name_types
