// Precompiled Lua chunks of either version: conversion, verification, loading and a run under a small instruction
// budget. A chunk the verifier accepts must neither crash the interpreter nor touch memory it should not.
#include <cstddef>
#include <cstdint>
#include <span>

#include <lua.hpp>

#include "game-assets/lua_script/lua_chunk_conversion.hpp"
#include "game-assets/lua_script/lua_sandbox.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvane_game_assets::lua_script;
    const auto converted = convert_lua_chunk(std::span(reinterpret_cast<const std::byte*>(data), size));
    if (!converted)
        return 0;
    auto state = create_lua_sandbox_state({.memory_limit_bytes = std::size_t{16} << 20,
                                           .instruction_budget = 20'000,
                                           .time_limit = std::chrono::milliseconds(2000)});
    if (!state)
        return 0;
    if (!load_lua_chunk(state->get(), *converted, "=fuzz"))
        return 0;
    lua_pushnumber(state->get(), 1);
    lua_pushnumber(state->get(), 2);
    (void)call_lua_sandboxed(state->get(), 2, 0);
    return 0;
}
