// The Lua states the classic scripts run in. Scripts come from the installation's archives and are untrusted: a
// sandbox state offers only the base, table, string and math libraries and the clock and date functions of os; no
// io, no debug, no package system or native modules, no file access (dofile and loadfile are absent until the
// script host installs the archive-backed include functions), and no loading of precompiled chunks from scripts.
// Its memory is bounded. Chunks reach the interpreter only through `load_lua_chunk`, which passes precompiled
// chunks through the bytecode verifier first.
//
//     auto state = create_lua_sandbox_state();
//     if (!state) return report(state.error());
//     if (auto loaded = load_lua_chunk(state->get(), bytes, "@scripts/zoo.lua"); loaded) lua_pcall(...);
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

struct lua_State;

namespace kelvane_game_assets::lua_script {

struct LuaStateDeleter {
    void operator()(lua_State* state) const;
};
using LuaStatePtr = std::unique_ptr<lua_State, LuaStateDeleter>;

struct LuaSandboxSettings {
    // Allocations that would take the state past this many bytes fail with the interpreter's memory error.
    std::size_t memory_limit_bytes = std::size_t{256} << 20;
};

// Patterns longer than this are refused by the string library's matching functions, whose matcher recurses once
// per pattern item.
inline constexpr std::size_t kMaxLuaPatternBytes = 2048;

// A new state with the sandbox's library set. Fails with the interpreter's message when the state or its libraries
// cannot be made (out of memory). Main thread (the state is a main-thread resource).
tl::expected<LuaStatePtr, std::string> create_lua_sandbox_state(const LuaSandboxSettings& settings = {});

// Loads one chunk onto the top of the stack as a function: Lua source text, or a precompiled chunk (any text
// starting with the escape byte) only when it is a Lua 5.1 chunk in the interpreter's own layout that passes the
// verifier. On failure nothing is pushed and the text of the error is returned. `chunk_name` is passed to the
// interpreter as is ("@path" makes error messages start with the path).
tl::expected<void, std::string> load_lua_chunk(lua_State* state, std::span<const std::byte> chunk,
                                               std::string_view chunk_name);

// The text of the error value on top of the stack, as error messages show it; the value stays.
std::string lua_error_text(lua_State* state);

}  // namespace kelvane_game_assets::lua_script
