// SipHash-1-3 (one compression round per block, three finalisation rounds), the 64-bit keyed hash behind the
// program's stable identities and fingerprints. Bytes may be fed in pieces; the hash depends only on their
// concatenation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelvane_zoo_state::hashing {

class SipHasher13 {
public:
    SipHasher13(std::uint64_t key0, std::uint64_t key1);

    void write(std::span<const std::uint8_t> bytes);
    // Writes the value's bytes little-endian.
    void write_u32_le(std::uint32_t value);
    void write_u64_le(std::uint64_t value);

    // The hash of everything written so far; the hasher may go on taking bytes afterwards.
    std::uint64_t finish() const;

private:
    std::array<std::uint64_t, 4> v_;
    std::array<std::uint8_t, 8> tail_{};
    std::size_t tail_len_ = 0;
    std::uint64_t total_len_ = 0;
};

std::uint64_t siphash13(std::uint64_t key0, std::uint64_t key1, std::span<const std::uint8_t> bytes);

}  // namespace kelvane_zoo_state::hashing
