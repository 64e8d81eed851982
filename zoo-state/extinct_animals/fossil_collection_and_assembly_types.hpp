// The set of pieces already placed on a fossil skeleton under assembly, with a count of them, so that completion is
// a comparison with the set's piece count.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane_zoo_state::extinct_animals {

// Bit i is set when piece i of the set's piece list is placed; `placed` counts the set bits.
struct CountedBitset {
    std::vector<std::uint64_t> words;
    std::uint16_t placed = 0;
};

enum class CountedBitsetInsert : std::uint8_t { AlreadyPresent = 0, Inserted = 1, Refused = 2 };

// Sets bit `index` of a set of `piece_count` pieces. Refused when the index is not below the piece count, lies
// beyond the stored words, or the count cannot grow (the bit then stays set).
CountedBitsetInsert insert_counted_bitset_bit(CountedBitset& set, std::uint16_t index, std::uint16_t piece_count);

}  // namespace kelvane_zoo_state::extinct_animals
