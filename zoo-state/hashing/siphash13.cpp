#include "zoo-state/hashing/siphash13.hpp"

#include <bit>

namespace kelvane_zoo_state::hashing {
namespace {

std::uint64_t load_u64_le(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void sip_round(std::array<std::uint64_t, 4>& v) {
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = std::rotl(v[2], 32);
}

void compress(std::array<std::uint64_t, 4>& v, std::uint64_t block) {
    v[3] ^= block;
    sip_round(v);
    v[0] ^= block;
}

}  // namespace

SipHasher13::SipHasher13(std::uint64_t key0, std::uint64_t key1)
    : v_{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull, key0 ^ 0x6c7967656e657261ull,
         key1 ^ 0x7465646279746573ull} {}

void SipHasher13::write(std::span<const std::uint8_t> bytes) {
    total_len_ += bytes.size();
    std::size_t i = 0;
    if (tail_len_ > 0) {
        while (tail_len_ < 8 && i < bytes.size())
            tail_[tail_len_++] = bytes[i++];
        if (tail_len_ < 8)
            return;
        compress(v_, load_u64_le(tail_.data()));
        tail_len_ = 0;
    }
    for (; i + 8 <= bytes.size(); i += 8)
        compress(v_, load_u64_le(bytes.data() + i));
    while (i < bytes.size())
        tail_[tail_len_++] = bytes[i++];
}

void SipHasher13::write_u32_le(std::uint32_t value) {
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                            static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 24)};
    write(bytes);
}

void SipHasher13::write_u64_le(std::uint64_t value) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    write(bytes);
}

std::uint64_t SipHasher13::finish() const {
    std::array<std::uint64_t, 4> v = v_;
    // The last block carries the remaining bytes and the low byte of the total length in its top byte.
    std::uint64_t last = (total_len_ & 0xFF) << 56;
    for (std::size_t i = 0; i < tail_len_; ++i)
        last |= std::uint64_t{tail_[i]} << (8 * i);
    compress(v, last);
    v[2] ^= 0xFF;
    for (int round = 0; round < 3; ++round)
        sip_round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

std::uint64_t siphash13(std::uint64_t key0, std::uint64_t key1, std::span<const std::uint8_t> bytes) {
    SipHasher13 hasher(key0, key1);
    hasher.write(bytes);
    return hasher.finish();
}

}  // namespace kelvane_zoo_state::hashing
