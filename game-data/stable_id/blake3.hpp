// The standard BLAKE3 hash in its unkeyed mode with the default 32-byte output; the derivation behind `StableId`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvane_game_data::stable_id {

// The BLAKE3 digest of the bytes. Allocation-free, any input length; pure; any thread.
std::array<std::uint8_t, 32> blake3_hash(std::string_view bytes);

}  // namespace kelvane_game_data::stable_id
