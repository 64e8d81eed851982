#include "game-data/stable_id/stable_id.hpp"

#include <algorithm>

#include "game-data/stable_id/blake3.hpp"

namespace kelvane_game_data::stable_id {

StableId stable_id_from_name(std::string_view name) {
    const auto hash = blake3_hash(name);
    StableId id;
    std::copy_n(hash.begin(), id.bytes.size(), id.bytes.begin());
    return id;
}

std::string stable_id_to_hex(const StableId& id) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(id.bytes.size() * 2, '0');
    for (std::size_t i = 0; i < id.bytes.size(); ++i) {
        hex[2 * i] = kDigits[id.bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[id.bytes[i] & 0x0F];
    }
    return hex;
}

}  // namespace kelvane_game_data::stable_id
