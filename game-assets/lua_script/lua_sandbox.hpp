// The Lua states the classic scripts run in. Scripts come from the installation's archives and are untrusted: a
// sandbox state offers only the base, table, string and math libraries and the clock and date functions of os; no
// io, no debug, no package system or native modules, no file access (dofile and loadfile are absent until the
// script host installs the archive-backed include functions), no userdata with finalisers (no newproxy), and no
// loading of precompiled chunks from scripts. It also holds the helper that translated Lua 5.0 generic for loops
// call (see lua50_chunk_translation.hpp). Its memory is bounded, and so is the work of each sandboxed call:
// Lua instructions, pattern-matching steps and the work library functions do in C (moving table elements, sort
// comparisons, callbacks, full collections, printed bytes) count against an instruction budget, and a time limit ends
// calls whose single instructions move ever more data. Once a call's budget runs out every hook, pcall, xpcall and
// coroutine.resume raises the budget error again, so a script cannot catch it and go on. Chunks reach the
// interpreter only through `load_lua_chunk`, which passes precompiled chunks through the bytecode verifier first.
//
//     auto state = create_lua_sandbox_state();
//     if (!state) return report(state.error());
//     if (auto loaded = load_lua_chunk(state->get(), bytes, "@scripts/zoo.lua"); loaded)
//         auto ran = call_lua_sandboxed(state->get(), 0, 0);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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
    // Lua instructions, pattern-matching steps and library work that one sandboxed call may run.
    std::uint64_t instruction_budget = 100'000'000;
    // Wall time one sandboxed call may run before it ends as if its budget ran out: the instruction count alone
    // does not bound instructions whose cost grows with the data they move (a tail call passing ever more values).
    std::chrono::milliseconds time_limit{10'000};
};

// The error of a call whose instruction budget or time limit ran out.
inline constexpr std::string_view kLuaBudgetExceeded = "script exceeded its instruction budget";

// A new state with the sandbox's library set. Fails with the interpreter's message when the state or its libraries
// cannot be made (out of memory). Main thread (the state is a main-thread resource).
tl::expected<LuaStatePtr, std::string> create_lua_sandbox_state(const LuaSandboxSettings& settings = {});

// Loads one chunk onto the top of the stack as a function: Lua source text, or a precompiled chunk (any text
// starting with the escape byte) only when it is a Lua 5.1 chunk in the interpreter's own layout that passes the
// verifier. On failure nothing is pushed and the text of the error is returned. `chunk_name` is passed to the
// interpreter as is ("@path" makes error messages start with the path).
tl::expected<void, std::string> load_lua_chunk(lua_State* state, std::span<const std::byte> chunk,
                                               std::string_view chunk_name);

// The text of the error value on top of the stack, as error messages show it; the value stays. Allocates nothing
// inside the state, so it is safe when the state's memory is exhausted.
std::string lua_error_text(lua_State* state);

// Calls the function below the `arguments` values on top of the stack, protected, under a fresh instruction budget
// and time limit (a call made while another sandboxed call runs shares that call's). On success the results are
// left as `lua_pcall` leaves them; on failure nothing is left and the error text is returned
// (`kLuaBudgetExceeded` when the budget ran out). Main thread.
tl::expected<void, std::string> call_lua_sandboxed(lua_State* state, int arguments, int results);

// Runs `function` as `lua_cpcall` does (with `user` as its light userdata argument), under the budget as
// `call_lua_sandboxed` does. Main thread.
tl::expected<void, std::string> run_lua_sandboxed(lua_State* state, int (*function)(lua_State*), void* user);

// Counts `steps` units of work of a C function against the running call's budget; raises the budget error when it
// is spent. Only from C functions that Lua code calls.
void charge_lua_budget(lua_State* state, std::uint64_t steps);

}  // namespace kelvane_game_assets::lua_script
