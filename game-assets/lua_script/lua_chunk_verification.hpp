// The Lua 5.1 bytecode verifier. The interpreter runs instructions without checking their operands and its own
// loader's checks leave gaps, so every precompiled chunk is verified here before it reaches `lua_load`: every
// register below the function's stack size, every constant, upvalue and prototype index in range, every jump and
// skip landing on an instruction (never on a SETLIST count word, a CLOSURE capture or past the end), the
// instructions that need a companion (a test before its jump, CLOSURE before its upvalue captures, an open call
// before the instruction that takes its values) in place, every numeric for loop shaped so that its unchecked
// FORLOOP only ever sees the numbers its FORPREP checked, debug information consistent with the code, and every
// nested prototype the same way.
#pragma once

#include <cstddef>
#include <span>

#include <tl/expected.hpp>

#include "game-assets/lua_script/lua_chunk_types.hpp"

namespace kelvane_game_assets::lua_script {

// Verifies a Lua 5.1 main function and its nested prototypes. Pure; any thread.
tl::expected<void, LuaChunkError> verify_lua51_prototype(const LuaPrototype& main);

// Verifies one function alone, without its nested prototypes (which only need their upvalue counts). Pure.
tl::expected<void, LuaChunkError> verify_lua51_function(const LuaPrototype& f);

// Reads a chunk that must be Lua 5.1 in the interpreter's own layout and verifies it: what stands between any
// precompiled bytes and the interpreter. Pure; any thread.
tl::expected<void, LuaChunkError> verify_interpreter_lua_chunk(std::span<const std::byte> chunk);

}  // namespace kelvane_game_assets::lua_script
