#include "game-data/stable_id/blake3.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace kelvane_game_data::stable_id {

namespace {

constexpr std::array<std::uint32_t, 8> kIv = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                              0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
constexpr std::array<std::size_t, 16> kMessagePermutation = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
constexpr std::uint32_t kChunkStart = 1;
constexpr std::uint32_t kChunkEnd = 2;
constexpr std::uint32_t kParent = 4;
constexpr std::uint32_t kRoot = 8;
constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kChunkBytes = 1024;

using Words8 = std::array<std::uint32_t, 8>;
using Words16 = std::array<std::uint32_t, 16>;

constexpr std::uint32_t rotate_right(std::uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

// Message word order of each of the seven rounds: the identity, then the permutation applied once more per round.
constexpr std::array<std::array<std::uint8_t, 16>, 7> kSchedule = [] {
    std::array<std::array<std::uint8_t, 16>, 7> schedule{};
    for (std::uint8_t i = 0; i < 16; ++i)
        schedule[0][i] = i;
    for (std::size_t round = 1; round < schedule.size(); ++round)
        for (std::size_t i = 0; i < 16; ++i)
            schedule[round][i] = schedule[round - 1][kMessagePermutation[i]];
    return schedule;
}();

inline void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t x,
                std::uint32_t y) {
    a = a + b + x;
    d = rotate_right(d ^ a, 16);
    c = c + d;
    b = rotate_right(b ^ c, 12);
    a = a + b + y;
    d = rotate_right(d ^ a, 8);
    c = c + d;
    b = rotate_right(b ^ c, 7);
}

// The compression function; the state lives in locals so that it stays in registers.
Words16 compress(const Words8& chaining_value, const Words16& message, std::uint64_t counter,
                 std::uint32_t block_length, std::uint32_t flags) {
    std::uint32_t s0 = chaining_value[0], s1 = chaining_value[1], s2 = chaining_value[2], s3 = chaining_value[3];
    std::uint32_t s4 = chaining_value[4], s5 = chaining_value[5], s6 = chaining_value[6], s7 = chaining_value[7];
    std::uint32_t s8 = kIv[0], s9 = kIv[1], s10 = kIv[2], s11 = kIv[3];
    std::uint32_t s12 = static_cast<std::uint32_t>(counter), s13 = static_cast<std::uint32_t>(counter >> 32);
    std::uint32_t s14 = block_length, s15 = flags;
#pragma GCC unroll 7
    for (const auto& m : kSchedule) {
        mix(s0, s4, s8, s12, message[m[0]], message[m[1]]);
        mix(s1, s5, s9, s13, message[m[2]], message[m[3]]);
        mix(s2, s6, s10, s14, message[m[4]], message[m[5]]);
        mix(s3, s7, s11, s15, message[m[6]], message[m[7]]);
        mix(s0, s5, s10, s15, message[m[8]], message[m[9]]);
        mix(s1, s6, s11, s12, message[m[10]], message[m[11]]);
        mix(s2, s7, s8, s13, message[m[12]], message[m[13]]);
        mix(s3, s4, s9, s14, message[m[14]], message[m[15]]);
    }
    return {s0 ^ s8,
            s1 ^ s9,
            s2 ^ s10,
            s3 ^ s11,
            s4 ^ s12,
            s5 ^ s13,
            s6 ^ s14,
            s7 ^ s15,
            s8 ^ chaining_value[0],
            s9 ^ chaining_value[1],
            s10 ^ chaining_value[2],
            s11 ^ chaining_value[3],
            s12 ^ chaining_value[4],
            s13 ^ chaining_value[5],
            s14 ^ chaining_value[6],
            s15 ^ chaining_value[7]};
}

Words8 first_eight(const Words16& words) {
    Words8 out{};
    std::copy_n(words.begin(), 8, out.begin());
    return out;
}

// Little-endian words of one block, zero-padded.
Words16 block_words(std::string_view block) {
    Words16 words{};
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(words.data(), block.data(), block.size());
    } else {
        for (std::size_t i = 0; i < block.size(); ++i)
            words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[i])) << (8 * (i % 4));
    }
    return words;
}

// What the last compression of a node takes; compressed with the root flag, it gives the hash.
struct NodeOutput {
    Words8 chaining_value;
    Words16 message;
    std::uint64_t counter = 0;
    std::uint32_t block_length = 0;
    std::uint32_t flags = 0;

    Words8 chained() const { return first_eight(compress(chaining_value, message, counter, block_length, flags)); }
};

// One chunk of up to 1024 bytes: all blocks but the last are compressed into the chaining value.
NodeOutput chunk_output(std::string_view chunk, std::uint64_t chunk_counter) {
    Words8 chaining_value = kIv;
    std::uint32_t start = kChunkStart;
    while (chunk.size() > kBlockBytes) {
        chaining_value = first_eight(compress(chaining_value, block_words(chunk.substr(0, kBlockBytes)), chunk_counter,
                                              static_cast<std::uint32_t>(kBlockBytes), start));
        start = 0;
        chunk.remove_prefix(kBlockBytes);
    }
    return NodeOutput{chaining_value, block_words(chunk), chunk_counter, static_cast<std::uint32_t>(chunk.size()),
                      start | kChunkEnd};
}

NodeOutput parent_output(const Words8& left, const Words8& right) {
    Words16 message{};
    std::copy(left.begin(), left.end(), message.begin());
    std::copy(right.begin(), right.end(), message.begin() + 8);
    return NodeOutput{kIv, message, 0, static_cast<std::uint32_t>(kBlockBytes), kParent};
}

}  // namespace

std::array<std::uint8_t, 32> blake3_hash(std::string_view bytes) {
    // Completed subtrees, largest first; a 64-bit chunk count never needs more than 54 of them.
    std::array<Words8, 54> stack;  // only entries below `depth` are read
    std::size_t depth = 0;
    std::uint64_t chunk_counter = 0;
    while (bytes.size() > kChunkBytes) {
        auto chaining_value = chunk_output(bytes.substr(0, kChunkBytes), chunk_counter).chained();
        bytes.remove_prefix(kChunkBytes);
        ++chunk_counter;
        // Merge every subtree that this chunk completes: one per trailing zero bit of the chunk total.
        for (auto total = chunk_counter; (total & 1) == 0; total >>= 1) {
            chaining_value = parent_output(stack[--depth], chaining_value).chained();
        }
        stack[depth++] = chaining_value;
    }
    auto output = chunk_output(bytes, chunk_counter);
    while (depth > 0) {
        output = parent_output(stack[--depth], output.chained());
    }
    const auto words =
        compress(output.chaining_value, output.message, output.counter, output.block_length, output.flags | kRoot);
    std::array<std::uint8_t, 32> hash{};
    for (std::size_t i = 0; i < hash.size(); ++i) {
        hash[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    }
    return hash;
}

}  // namespace kelvane_game_data::stable_id
