#include "zoo-state/extinct_animals/fossil_collection_and_assembly_types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane_zoo_state::extinct_animals {
namespace {

TEST(InsertCountedBitsetBit, Results) {
    struct Insert {
        std::uint16_t index;
        CountedBitsetInsert result;
    };
    struct Case {
        std::string name;
        std::size_t words;
        std::uint16_t piece_count;
        std::uint16_t placed_before;
        std::vector<Insert> inserts;
        std::uint16_t placed_after;
    };
    using enum CountedBitsetInsert;
    const std::vector<Case> cases = {
        {"same piece twice", 1, 5, 0, {{3, Inserted}, {3, AlreadyPresent}}, 1},
        {"index equal to the piece count", 1, 5, 0, {{5, Refused}}, 0},
        {"index beyond the stored words", 1, 100, 0, {{64, Refused}, {63, Inserted}}, 1},
        {"second word", 2, 100, 0, {{64, Inserted}, {99, Inserted}}, 2},
        {"no words at all", 0, 5, 0, {{0, Refused}}, 0},
        {"count at its maximum refuses but keeps the bit", 1, 5, 65535, {{1, Refused}, {1, AlreadyPresent}}, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedBitset set{std::vector<std::uint64_t>(c.words, 0), c.placed_before};
        for (const Insert& insert : c.inserts)
            EXPECT_EQ(insert_counted_bitset_bit(set, insert.index, c.piece_count), insert.result)
                << "index " << insert.index;
        EXPECT_EQ(set.placed, c.placed_after);
    }
}

TEST(InsertCountedBitsetBit, CompletesWhenEveryPieceIsPlaced) {
    CountedBitset set{{0}, 0};
    for (std::uint16_t i = 0; i < 3; ++i)
        ASSERT_EQ(insert_counted_bitset_bit(set, i, 3), CountedBitsetInsert::Inserted);
    EXPECT_EQ(set.placed, 3);
    EXPECT_EQ(set.words[0], 0b111u);
}

}  // namespace
}  // namespace kelvane_zoo_state::extinct_animals
