#include "game-assets/lua_script/lua_chunk_types.hpp"

namespace kelvane_game_assets::lua_script::lua51 {

std::uint64_t decode_table_size(std::uint32_t encoded) {
    const std::uint32_t exponent = (encoded >> 3) & 31;
    if (exponent == 0)
        return encoded & 7;
    return (std::uint64_t{encoded & 7} + 8) << (exponent - 1);
}

std::uint32_t encode_table_size(std::uint64_t size) {
    std::uint32_t exponent = 0;
    while (size >= 16) {
        size = (size + 1) >> 1;
        ++exponent;
    }
    if (size < 8)
        return static_cast<std::uint32_t>(size);
    return ((exponent + 1) << 3) | static_cast<std::uint32_t>(size - 8);
}

}  // namespace kelvane_game_assets::lua_script::lua51
