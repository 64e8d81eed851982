// The 128-bit identifiers that every table of the game is keyed by: the first 16 bytes of the unkeyed BLAKE3 hash
// of a key text, hashed exactly as written. Ordered byte by byte, so sorted tables and binary searches agree on
// every machine.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane_game_data::stable_id {

struct StableId {
    std::array<std::uint8_t, 16> bytes{};

    // Byte-lexicographic, first byte most significant.
    friend bool operator==(const StableId&, const StableId&) = default;
    friend std::strong_ordering operator<=>(const StableId&, const StableId&) = default;
};

// The id of a key text: no prefix, terminator, trimming or case folding is added. Allocation-free; pure; any
// thread.
StableId stable_id_from_name(std::string_view name);

// 32 lower-case hexadecimal digits, byte 0 first, high nibble before low nibble.
std::string stable_id_to_hex(const StableId& id);

}  // namespace kelvane_game_data::stable_id
