#include "game-assets/lua_script/lua_chunk_conversion.hpp"

#include <utility>

#include "game-assets/lua_script/lua50_chunk_translation.hpp"
#include "game-assets/lua_script/lua_chunk_serialization.hpp"
#include "game-assets/lua_script/lua_chunk_verification.hpp"

namespace kelvane_game_assets::lua_script {

tl::expected<std::vector<std::byte>, LuaChunkError> convert_lua_chunk(std::span<const std::byte> chunk) {
    auto read = read_lua_chunk(chunk);
    if (!read)
        return tl::unexpected(std::move(read.error()));
    LuaPrototype& main = read->main;
    if (read->version == LuaChunkVersion::Lua50) {
        auto translated = translate_lua50_prototype(main);
        if (!translated)
            return tl::unexpected(std::move(translated.error()));
    } else {
        bound_lua51_table_size_hints(main);
    }
    auto verified = verify_lua51_prototype(main);
    if (!verified)
        return tl::unexpected(std::move(verified.error()));
    return write_lua51_chunk(main);
}

}  // namespace kelvane_game_assets::lua_script
