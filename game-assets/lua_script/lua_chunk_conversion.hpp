// The Lua bytecode converter: turns a precompiled Lua 5.0 or 5.1 chunk of any common layout into a verified Lua 5.1
// chunk of the embedded interpreter's own layout. Chunks are untrusted input: a chunk that cannot be read,
// translated or verified is refused with an error, never loaded.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/lua_script/lua_chunk_types.hpp"

namespace kelvane_game_assets::lua_script {

// Pure; any thread.
tl::expected<std::vector<std::byte>, LuaChunkError> convert_lua_chunk(std::span<const std::byte> chunk);

}  // namespace kelvane_game_assets::lua_script
