// Reading precompiled Lua 5.0 and 5.1 chunks of any common layout into prototypes, and writing prototypes as a
// chunk of the embedded interpreter's own layout. Reading checks every count and size against the bytes left and
// bounds the nesting of functions; it does not judge the instructions (that is the verifier's task).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/lua_script/lua_chunk_stream.hpp"
#include "game-assets/lua_script/lua_chunk_types.hpp"

namespace kelvane_game_assets::lua_script {

enum class LuaChunkVersion : std::uint8_t { Lua50 = 0x50, Lua51 = 0x51 };

struct LuaChunk {
    LuaChunkVersion version = LuaChunkVersion::Lua51;
    LuaChunkLayout layout;
    LuaPrototype main;
};

// Functions nested deeper than this below the main function are refused, so that neither this reader nor the
// interpreter's own loader runs out of stack.
inline constexpr std::size_t kMaxLuaFunctionNesting = 100;
inline constexpr std::size_t kMaxLuaInstructions = std::size_t{1} << 24;

// Whether the bytes start like a precompiled chunk: the interpreter takes any text that starts with the escape
// byte for one.
bool is_precompiled_lua_chunk(std::span<const std::byte> bytes);

// Reads a chunk: the signature, a 5.0 or 5.1 header with byte order and value widths, then the main function.
// Bytes after the main function are ignored, as the interpreter ignores them. Pure; any thread.
tl::expected<LuaChunk, LuaChunkError> read_lua_chunk(std::span<const std::byte> bytes);

// Writes a Lua 5.1 chunk in `kInterpreterChunkLayout`. The prototype should have passed the verifier. Pure.
std::vector<std::byte> write_lua51_chunk(const LuaPrototype& main);

}  // namespace kelvane_game_assets::lua_script
