#include "verification/verification_journey_script_parsing/catalogue_key_hashing.hpp"

#include <algorithm>
#include <cstddef>

#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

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

void mix(Words16& s, std::size_t a, std::size_t b, std::size_t c, std::size_t d, std::uint32_t x, std::uint32_t y) {
    s[a] = s[a] + s[b] + x;
    s[d] = rotate_right(s[d] ^ s[a], 16);
    s[c] = s[c] + s[d];
    s[b] = rotate_right(s[b] ^ s[c], 12);
    s[a] = s[a] + s[b] + y;
    s[d] = rotate_right(s[d] ^ s[a], 8);
    s[c] = s[c] + s[d];
    s[b] = rotate_right(s[b] ^ s[c], 7);
}

Words16 compress(const Words8& chaining_value, Words16 message, std::uint64_t counter, std::uint32_t block_length,
                 std::uint32_t flags) {
    Words16 s = {chaining_value[0],
                 chaining_value[1],
                 chaining_value[2],
                 chaining_value[3],
                 chaining_value[4],
                 chaining_value[5],
                 chaining_value[6],
                 chaining_value[7],
                 kIv[0],
                 kIv[1],
                 kIv[2],
                 kIv[3],
                 static_cast<std::uint32_t>(counter),
                 static_cast<std::uint32_t>(counter >> 32),
                 block_length,
                 flags};
    for (int round = 0; round < 7; ++round) {
        mix(s, 0, 4, 8, 12, message[0], message[1]);
        mix(s, 1, 5, 9, 13, message[2], message[3]);
        mix(s, 2, 6, 10, 14, message[4], message[5]);
        mix(s, 3, 7, 11, 15, message[6], message[7]);
        mix(s, 0, 5, 10, 15, message[8], message[9]);
        mix(s, 1, 6, 11, 12, message[10], message[11]);
        mix(s, 2, 7, 8, 13, message[12], message[13]);
        mix(s, 3, 4, 9, 14, message[14], message[15]);
        Words16 permuted{};
        for (std::size_t i = 0; i < 16; ++i) {
            permuted[i] = message[kMessagePermutation[i]];
        }
        message = permuted;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        s[i] ^= s[i + 8];
        s[i + 8] ^= chaining_value[i];
    }
    return s;
}

Words8 first_eight(const Words16& words) {
    Words8 out{};
    std::copy_n(words.begin(), 8, out.begin());
    return out;
}

// Little-endian words of one block, zero-padded.
Words16 block_words(std::string_view block) {
    Words16 words{};
    for (std::size_t i = 0; i < block.size(); ++i) {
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
    std::array<Words8, 54> stack{};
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

std::string normalize_source_key(std::string_view key) {
    using verification_setup::decode_utf8_character;
    using verification_setup::is_unicode_white_space;
    // Trim white space at both ends, character by character.
    std::size_t begin = 0;
    while (begin < key.size()) {
        const auto decoded = decode_utf8_character(key, begin);
        if (!decoded.valid || !is_unicode_white_space(decoded.code_point)) {
            break;
        }
        begin += decoded.length;
    }
    std::size_t end = begin;
    std::size_t content_end = begin;
    while (end < key.size()) {
        const auto decoded = decode_utf8_character(key, end);
        end += decoded.length;
        if (!decoded.valid || !is_unicode_white_space(decoded.code_point)) {
            content_end = end;
        }
    }
    std::string normalized(key.substr(begin, content_end - begin));
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    const auto first_kept = normalized.find_first_not_of('/');
    normalized.erase(0, first_kept == std::string::npos ? normalized.size() : first_kept);
    for (char& c : normalized) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return normalized;
}

CatalogueKey catalogue_key_from_text(std::string_view key) {
    const auto hash = blake3_hash(normalize_source_key(key));
    CatalogueKey catalogue_key;
    std::copy_n(hash.begin(), catalogue_key.bytes.size(), catalogue_key.bytes.begin());
    return catalogue_key;
}

}  // namespace kelvane_verification::verification_journey_script_parsing
