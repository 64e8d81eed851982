// The catalogue entries the player has unlocked, as a bit set indexed by each entry's catalogue ordinal.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane_zoo_state::progression {

// Resource: bit i is set when the catalogue entry with ordinal i is unlocked.
struct UnlockedCatalogueDefinitionSet {
    std::vector<std::uint64_t> words;  // bit i lives in words[i / 64], bit i % 64
    std::uint32_t bit_length = 0;

    // Whether `ordinal` lies inside the set and its bit is set.
    bool contains(std::uint64_t ordinal) const {
        if (ordinal >= bit_length || ordinal / 64 >= words.size())
            return false;
        return ((words[ordinal / 64] >> (ordinal % 64)) & 1U) != 0;
    }
};

}  // namespace kelvane_zoo_state::progression
