#include "zoo-state/extinct_animals/fossil_collection_and_assembly_types.hpp"

#include <limits>

namespace kelvane_zoo_state::extinct_animals {

CountedBitsetInsert insert_counted_bitset_bit(CountedBitset& set, std::uint16_t index, std::uint16_t piece_count) {
    const std::size_t word = index / 64;
    if (index >= piece_count || word >= set.words.size())
        return CountedBitsetInsert::Refused;
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if ((set.words[word] & bit) != 0)
        return CountedBitsetInsert::AlreadyPresent;
    set.words[word] |= bit;
    if (set.placed == std::numeric_limits<std::uint16_t>::max())
        return CountedBitsetInsert::Refused;
    ++set.placed;
    return CountedBitsetInsert::Inserted;
}

}  // namespace kelvane_zoo_state::extinct_animals
