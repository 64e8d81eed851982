#include "game-assets/lua_script/lua_sandbox.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fmt/core.h>
#include <lua.hpp>

#include "engine/log/log.hpp"
#include "game-assets/lua_script/lua50_chunk_translation.hpp"
#include "game-assets/lua_script/lua_chunk_serialization.hpp"
#include "game-assets/lua_script/lua_chunk_verification.hpp"
#include "game-assets/lua_script/lua_pattern_matching.hpp"

// The interpreter's C functions unwind with longjmp, so the functions below that can raise Lua errors keep no
// object with a destructor alive across a raising call.

namespace kelvane_game_assets::lua_script {

namespace {

constexpr const char* kBinaryChunkRefused = "precompiled chunks cannot be loaded by scripts";
// Instructions between two budget checks of a thread that has budget left.
constexpr int kHookInterval = 1000;
// Allocations growing a block by at least this much check the time limit: only large blocks take long to fill.
constexpr std::size_t kTimedAllocationBytes = std::size_t{1} << 20;
// The registry key of the interned budget message, kept so that raising it allocates nothing.
constexpr const char* kBudgetMessageKey = "kelvane.sandbox.budget_message";

using Clock = std::chrono::steady_clock;

// The allocator's user data: the memory account and the budget of the running sandboxed call.
struct SandboxRuntime {
    std::size_t used = 0;
    std::size_t memory_limit = 0;
    std::uint64_t instruction_budget = 0;
    std::chrono::milliseconds time_limit{0};
    // Sandboxed calls running, outermost first; the budget is fresh for each outermost call and between calls.
    int depth = 0;
    std::int64_t left = 0;
    Clock::time_point deadline = Clock::time_point::max();
    // Set once the budget ran out; until the outermost call ends every check raises again and no block grows.
    bool exhausted = false;
};

SandboxRuntime& runtime_of(lua_State* state) {
    void* user = nullptr;
    lua_getallocf(state, &user);
    return *static_cast<SandboxRuntime*>(user);
}

void refill(SandboxRuntime& runtime) {
    runtime.left = static_cast<std::int64_t>(
        std::min<std::uint64_t>(runtime.instruction_budget, std::numeric_limits<std::int64_t>::max()));
    runtime.exhausted = false;
}

void* sandbox_allocate(void* user, void* block, std::size_t old_size, std::size_t new_size) {
    auto* memory = static_cast<SandboxRuntime*>(user);
    if (new_size == 0) {
        std::free(block);
        memory->used -= old_size;
        return nullptr;
    }
    if (new_size > old_size) {
        if (memory->exhausted || memory->used > memory->memory_limit ||
            new_size - old_size > memory->memory_limit - memory->used)
            return nullptr;
        if (new_size - old_size >= kTimedAllocationBytes && Clock::now() > memory->deadline) {
            memory->exhausted = true;
            return nullptr;
        }
    }
    void* moved = std::realloc(block, new_size);
    if (moved == nullptr)
        // The interpreter relies on shrinking never failing; the old block still serves.
        return new_size <= old_size ? block : nullptr;
    memory->used = memory->used - old_size + new_size;
    return moved;
}

void budget_hook(lua_State* state, lua_Debug*);

// Raises the budget error; every later check of this thread raises it again at once.
[[noreturn]] void raise_budget_exceeded(lua_State* state, SandboxRuntime& runtime) {
    runtime.exhausted = true;
    lua_sethook(state, budget_hook, LUA_MASKCOUNT, 1);
    // The message is interned in the registry, so pushing it finds the string and allocates nothing.
    lua_pushlstring(state, kLuaBudgetExceeded.data(), kLuaBudgetExceeded.size());
    lua_error(state);
    std::abort();
}

void charge(lua_State* state, SandboxRuntime& runtime, std::uint64_t steps) {
    runtime.left -= static_cast<std::int64_t>(std::min<std::uint64_t>(steps, std::int64_t{1} << 40));
    if (runtime.exhausted || runtime.left <= 0 || Clock::now() > runtime.deadline)
        raise_budget_exceeded(state, runtime);
}

void budget_hook(lua_State* state, lua_Debug*) {
    SandboxRuntime& runtime = runtime_of(state);
    charge(state, runtime, static_cast<std::uint64_t>(lua_gethookcount(state)));
    if (lua_gethookcount(state) != kHookInterval)
        lua_sethook(state, budget_hook, LUA_MASKCOUNT, kHookInterval);
}

int sandbox_panic(lua_State* state) {
    const char* message = lua_tostring(state, -1);
    engine::log::error("kelvane_game_assets::lua_script::lua_sandbox", "unprotected lua error",
                       {{"error", message != nullptr ? message : "(not a string)"}});
    std::abort();
}

int load_result(lua_State* state, int status) {
    if (status == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// loadstring(text [, name]): compiles source text; precompiled chunks are refused.
int sandbox_loadstring(lua_State* state) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    const char* name = luaL_optstring(state, 2, text);
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushnil(state);
        lua_pushstring(state, kBinaryChunkRefused);
        return 2;
    }
    return load_result(state, luaL_loadbuffer(state, text, size, name));
}

struct PieceReaderState {
    bool first = true;
    bool refused = false;
};

// Calls the function in slot 1 for each piece and keeps the piece in slot 3 while the parser reads it.
const char* read_piece(lua_State* state, void* user, std::size_t* size) {
    auto* reader = static_cast<PieceReaderState*>(user);
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    lua_replace(state, 3);
    const char* piece = lua_tolstring(state, 3, size);
    if (reader->first && *size > 0) {
        reader->first = false;
        if (piece[0] == LUA_SIGNATURE[0]) {
            reader->refused = true;
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

// load(function [, name]): compiles the source text the function returns piece by piece; precompiled chunks are
// refused.
int sandbox_load(lua_State* state) {
    const char* name = luaL_optstring(state, 2, "=(load)");
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_settop(state, 3);
    PieceReaderState reader;
    const int status = lua_load(state, read_piece, &reader, name);
    if (reader.refused) {
        if (status == 0)
            lua_pop(state, 1);
        lua_pushnil(state);
        lua_pushstring(state, kBinaryChunkRefused);
        return 2;
    }
    return load_result(state, status);
}

// os.date with only the conversions that every C library handles, charged by the length of its format (each
// conversion is a C library call): the original function is upvalue 1.
int sandbox_os_date(lua_State* state) {
    std::size_t size = 0;
    const char* format = luaL_optlstring(state, 1, "%c", &size);
    charge_lua_budget(state, size);
    const char* conversion = format[0] == '!' ? format + 1 : format;
    if (std::strcmp(conversion, "*t") != 0) {
        for (const char* at = conversion; *at != '\0'; ++at) {
            if (*at != '%')
                continue;
            ++at;
            if (*at == '\0' || std::strchr("aAbBcdHIjmMpSUwWxXyYZ%", *at) == nullptr)
                return luaL_argerror(state, 1, "invalid conversion specifier");
        }
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// Calls the original function (upvalue 1) with the arguments, then raises the budget error again if it ran out
// meanwhile: pcall, xpcall and coroutine.resume would otherwise catch it and let the script go on.
int sandbox_catching_call(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    SandboxRuntime& runtime = runtime_of(state);
    if (runtime.exhausted)
        raise_budget_exceeded(state, runtime);
    return lua_gettop(state);
}

// xpcall(f, handler) as pcall of f, then the handler called with the error value once the call has unwound. The
// interpreter's own xpcall runs the handler with hooks off when the error came from a hook, so a handler that
// loops would never meet the budget. The original pcall is upvalue 1.
int sandbox_xpcall(lua_State* state) {
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_call(state, 1, LUA_MULTRET);
    SandboxRuntime& runtime = runtime_of(state);
    if (runtime.exhausted)
        raise_budget_exceeded(state, runtime);
    if (lua_toboolean(state, 3)) {
        lua_remove(state, 1);
        lua_remove(state, 1);
        return lua_gettop(state);
    }
    lua_settop(state, 4);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 4);
    lua_call(state, 2, 2);
    if (runtime.exhausted)
        raise_budget_exceeded(state, runtime);
    lua_pushboolean(state, 0);
    if (lua_toboolean(state, 5))
        lua_pushvalue(state, 6);
    else
        lua_pushliteral(state, "error in error handling");
    return 2;
}

// unpack(t [, i [, j]]) with its range checked first: the library's own count overflows for ranges near the ends
// of the integer range and then writes past the stack.
int sandbox_unpack(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const auto first = static_cast<int>(luaL_optinteger(state, 2, 1));
    const auto last = lua_isnoneornil(state, 3) ? static_cast<int>(lua_objlen(state, 1))
                                                : static_cast<int>(luaL_checkinteger(state, 3));
    if (first > last)
        return 0;
    const std::int64_t count = std::int64_t{last} - first + 1;
    if (count >= std::numeric_limits<int>::max() || !lua_checkstack(state, static_cast<int>(count)))
        return luaL_error(state, "too many results to unpack");
    for (std::int64_t i = 0; i < count; ++i)
        lua_rawgeti(state, 1, static_cast<int>(first + i));
    return static_cast<int>(count);
}

// string.rep(s, n) bounded by the size of its result: an empty string or a count below one gives "" at once, a
// result beyond the memory limit is refused before any work.
int sandbox_string_rep(lua_State* state) {
    std::size_t size = 0;
    luaL_checklstring(state, 1, &size);
    const lua_Integer count = luaL_checkinteger(state, 2);
    if (size == 0 || count <= 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    const SandboxRuntime& runtime = runtime_of(state);
    if (static_cast<std::uint64_t>(count) > runtime.memory_limit / size)
        return luaL_error(state, "resulting string too large");
    charge_lua_budget(state, size * static_cast<std::uint64_t>(count) / 64);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

// print as the base library's, charged by the bytes it writes: one instruction may otherwise write a string of
// the whole memory limit to the standard output.
int sandbox_print(lua_State* state) {
    const int n = lua_gettop(state);
    lua_getglobal(state, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(state, -1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        std::size_t size = 0;
        const char* text = lua_tolstring(state, -1, &size);
        if (text == nullptr)
            return luaL_error(state, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        charge_lua_budget(state, 1 + size);
        if (i > 1)
            std::fputs("\t", stdout);
        std::fputs(text, stdout);
        lua_pop(state, 1);
    }
    std::fputs("\n", stdout);
    return 0;
}

// The table functions below run their loops inside the interpreter's C code, where the instruction count does not
// reach: a border of 2^29 costs a few table entries, and a callback that is itself a C function runs no
// instruction. Each is charged for the elements it moves, and each callback call is charged and checks the time.

// table.insert(t, [pos,] v): charged by the elements it moves up. The original is upvalue 1.
int sandbox_table_insert(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    if (lua_gettop(state) == 3) {
        const std::int64_t end = static_cast<std::int64_t>(lua_objlen(state, 1)) + 1;
        const std::int64_t position = static_cast<int>(luaL_checkinteger(state, 2));
        if (end > position)
            charge_lua_budget(state, static_cast<std::uint64_t>(end - position));
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 0);
    return 0;
}

// table.remove(t [, pos]): charged by the elements it moves down. The original is upvalue 1.
int sandbox_table_remove(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const auto end = static_cast<std::int64_t>(lua_objlen(state, 1));
    const std::int64_t position = static_cast<int>(luaL_optinteger(state, 2, static_cast<lua_Integer>(end)));
    if (position >= 1 && position < end)
        charge_lua_budget(state, static_cast<std::uint64_t>(end - position));
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// The function (upvalue 1) called with all arguments, charged one step first.
int charged_callback(lua_State* state) {
    charge_lua_budget(state, 1);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// The comparison of table.sort: the script's (upvalue 1) or, without one, `<`, whose string comparison is charged
// by the length it may compare.
int charged_comparison(lua_State* state) {
    std::uint64_t cost = 1;
    if (lua_type(state, 1) == LUA_TSTRING && lua_type(state, 2) == LUA_TSTRING)
        cost += std::min(lua_objlen(state, 1), lua_objlen(state, 2)) / 64;
    charge_lua_budget(state, cost);
    if (lua_isnil(state, lua_upvalueindex(1))) {
        lua_pushboolean(state, lua_lessthan(state, 1, 2));
        return 1;
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

// Calls the original library function (upvalue 1) with the table and argument 2 wrapped in `charged`, which holds
// it as its upvalue; returns the original's `results` values.
int call_original_with_charged_argument(lua_State* state, lua_CFunction charged, int results) {
    lua_settop(state, 2);
    lua_pushcclosure(state, charged, 1);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 2, results);
    return results;
}

// table.sort(t [, comp]) with each comparison charged. The original is upvalue 1.
int sandbox_table_sort(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    if (!lua_isnoneornil(state, 2))
        luaL_checktype(state, 2, LUA_TFUNCTION);
    return call_original_with_charged_argument(state, charged_comparison, 0);
}

// table.foreach(t, f) and table.foreachi(t, f) with each call of f charged. The original is upvalue 1.
int sandbox_table_foreach(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    return call_original_with_charged_argument(state, charged_callback, 1);
}

// collectgarbage: a full cycle ("collect", or "step" with a large size) costs time in proportion to the heap, so
// it is charged by the heap's size. The original is upvalue 1.
int sandbox_collectgarbage(lua_State* state) {
    const char* option = luaL_optstring(state, 1, "collect");
    if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
        charge_lua_budget(state, runtime_of(state).used / 64);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// The start of a translated 5.0 generic for: (generator, state) as the loop calls them, a table as the generator
// being iterated with the interpreter's own next (upvalue 1).
int lua50_for_iterator(lua_State* state) {
    lua_settop(state, 2);
    if (lua_type(state, 1) != LUA_TTABLE)
        return 2;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    return 2;
}

void open_library(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Replaces field `name` of the table on top of the stack with `wrapper` closed over the original value.
void wrap_field(lua_State* state, const char* name, lua_CFunction wrapper) {
    lua_getfield(state, -1, name);
    lua_pushcclosure(state, wrapper, 1);
    lua_setfield(state, -2, name);
}

int open_sandbox_libraries(lua_State* state) {
    open_library(state, luaopen_base, "");
    open_library(state, luaopen_table, LUA_TABLIBNAME);
    open_library(state, luaopen_string, LUA_STRLIBNAME);
    open_library(state, luaopen_math, LUA_MATHLIBNAME);
    open_library(state, luaopen_os, LUA_OSLIBNAME);

    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    lua_register(state, "loadstring", sandbox_loadstring);
    lua_register(state, "load", sandbox_load);
    lua_register(state, "print", sandbox_print);
    // newproxy makes userdata with finalisers, which run inside lua_close where no hook can stop them.
    lua_pushnil(state);
    lua_setglobal(state, "newproxy");

    lua_pushvalue(state, LUA_GLOBALSINDEX);
    lua_pushlstring(state, kLua50ForIteratorGlobal.data(), kLua50ForIteratorGlobal.size());
    lua_getfield(state, -2, "next");
    lua_pushcclosure(state, lua50_for_iterator, 1);
    lua_rawset(state, -3);
    lua_getfield(state, -1, "pcall");
    lua_pushcclosure(state, sandbox_xpcall, 1);
    lua_setfield(state, -2, "xpcall");
    wrap_field(state, "pcall", sandbox_catching_call);
    lua_pushcfunction(state, sandbox_unpack);
    lua_setfield(state, -2, "unpack");
    wrap_field(state, "collectgarbage", sandbox_collectgarbage);
    lua_pop(state, 1);
    lua_getglobal(state, LUA_TABLIBNAME);
    wrap_field(state, "insert", sandbox_table_insert);
    wrap_field(state, "remove", sandbox_table_remove);
    wrap_field(state, "sort", sandbox_table_sort);
    wrap_field(state, "foreach", sandbox_table_foreach);
    wrap_field(state, "foreachi", sandbox_table_foreach);
    lua_pop(state, 1);
    lua_getglobal(state, "coroutine");
    wrap_field(state, "resume", sandbox_catching_call);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_STRLIBNAME);
    install_lua_pattern_functions(state);
    wrap_field(state, "rep", sandbox_string_rep);
    lua_pop(state, 1);

    lua_pushlstring(state, kLuaBudgetExceeded.data(), kLuaBudgetExceeded.size());
    lua_setfield(state, LUA_REGISTRYINDEX, kBudgetMessageKey);

    // A new os table with the harmless functions only.
    lua_getglobal(state, LUA_OSLIBNAME);
    lua_createtable(state, 0, 4);
    for (const char* name : {"clock", "difftime", "time"}) {
        lua_getfield(state, -2, name);
        lua_setfield(state, -2, name);
    }
    lua_getfield(state, -2, "date");
    lua_pushcclosure(state, sandbox_os_date, 1);
    lua_setfield(state, -2, "date");
    lua_setglobal(state, LUA_OSLIBNAME);
    lua_pop(state, 1);
    return 0;
}

struct ChunkPiece {
    const char* data;
    std::size_t size;
};

const char* read_whole_chunk(lua_State*, void* user, std::size_t* size) {
    auto* piece = static_cast<ChunkPiece*>(user);
    *size = piece->size;
    piece->size = 0;
    return *size > 0 ? piece->data : nullptr;
}

}  // namespace

void LuaStateDeleter::operator()(lua_State* state) const {
    void* memory = nullptr;
    lua_getallocf(state, &memory);
    lua_close(state);
    delete static_cast<SandboxRuntime*>(memory);
}

tl::expected<LuaStatePtr, std::string> create_lua_sandbox_state(const LuaSandboxSettings& settings) {
    auto* memory = new SandboxRuntime;
    memory->memory_limit = settings.memory_limit_bytes;
    memory->instruction_budget = settings.instruction_budget;
    memory->time_limit = settings.time_limit;
    refill(*memory);
    lua_State* raw = lua_newstate(sandbox_allocate, memory);
    if (raw == nullptr) {
        delete memory;
        return tl::unexpected(std::string("not enough memory"));
    }
    LuaStatePtr state(raw);
    lua_atpanic(raw, sandbox_panic);
    lua_sethook(raw, budget_hook, LUA_MASKCOUNT, kHookInterval);
    if (lua_cpcall(raw, open_sandbox_libraries, nullptr) != 0) {
        std::string message = lua_error_text(raw);
        return tl::unexpected(std::move(message));
    }
    return state;
}

tl::expected<void, std::string> load_lua_chunk(lua_State* state, std::span<const std::byte> chunk,
                                               std::string_view chunk_name) {
    static_assert(sizeof(std::size_t) == 8 && sizeof(lua_Number) == 8,
                  "the converter writes chunks with 8-byte sizes and numbers");
    if (is_precompiled_lua_chunk(chunk)) {
        if (auto verified = verify_interpreter_lua_chunk(chunk); !verified)
            return tl::unexpected(std::move(verified.error().message));
    }
    ChunkPiece piece{reinterpret_cast<const char*>(chunk.data()), chunk.size()};
    const std::string name(chunk_name);
    if (lua_load(state, read_whole_chunk, &piece, name.c_str()) != 0) {
        std::string message = lua_error_text(state);
        lua_pop(state, 1);
        return tl::unexpected(std::move(message));
    }
    return {};
}

std::string lua_error_text(lua_State* state) {
    if (lua_type(state, -1) == LUA_TSTRING) {
        std::size_t size = 0;
        const char* text = lua_tolstring(state, -1, &size);
        return std::string(text, size);
    }
    // Numbers are written here as the interpreter writes them (%.14g): its own conversion allocates.
    if (lua_type(state, -1) == LUA_TNUMBER)
        return fmt::format("{:.14g}", lua_tonumber(state, -1));
    return fmt::format("(error object is a {} value)", luaL_typename(state, -1));
}

namespace {

// Starts the budget of an outermost sandboxed call; a nested call shares the running one.
void begin_sandboxed_call(lua_State* state) {
    SandboxRuntime& runtime = runtime_of(state);
    if (runtime.depth++ > 0)
        return;
    refill(runtime);
    runtime.deadline = Clock::now() + runtime.time_limit;
    lua_sethook(state, budget_hook, LUA_MASKCOUNT, kHookInterval);
}

// Ends a sandboxed call whose protected run returned `status`: the error text (the budget error when the budget
// ran out) is taken off the stack; after the outermost call the budget is fresh again.
tl::expected<void, std::string> end_sandboxed_call(lua_State* state, int status) {
    SandboxRuntime& runtime = runtime_of(state);
    std::string message;
    if (status != 0) {
        message = runtime.exhausted ? std::string(kLuaBudgetExceeded) : lua_error_text(state);
        lua_pop(state, 1);
    }
    if (--runtime.depth == 0) {
        refill(runtime);
        runtime.deadline = Clock::time_point::max();
        if (status != 0) {
            // A failed call may leave its garbage filling the memory limit, and the interpreter never collects
            // when an allocation fails: collect now, with the limit lifted so that the collector's own small
            // allocations cannot raise outside a protected call.
            const std::size_t limit = runtime.memory_limit;
            runtime.memory_limit = std::numeric_limits<std::size_t>::max();
            lua_gc(state, LUA_GCCOLLECT, 0);
            runtime.memory_limit = limit;
        }
    }
    if (status != 0)
        return tl::unexpected(std::move(message));
    return {};
}

}  // namespace

tl::expected<void, std::string> call_lua_sandboxed(lua_State* state, int arguments, int results) {
    begin_sandboxed_call(state);
    return end_sandboxed_call(state, lua_pcall(state, arguments, results, 0));
}

tl::expected<void, std::string> run_lua_sandboxed(lua_State* state, int (*function)(lua_State*), void* user) {
    begin_sandboxed_call(state);
    return end_sandboxed_call(state, lua_cpcall(state, function, user));
}

void charge_lua_budget(lua_State* state, std::uint64_t steps) {
    charge(state, runtime_of(state), steps);
}

}  // namespace kelvane_game_assets::lua_script
