// The SplitMix64 output mix: spreads every bit of a 64-bit value over the whole result. Seeded choices derive their
// draws from it.
#pragma once

#include <cstdint>

namespace kelvane_zoo_state::hashing {

constexpr std::uint64_t mix64(std::uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
}

}  // namespace kelvane_zoo_state::hashing
