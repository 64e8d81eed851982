#include "game-assets/lua_script/lua_sandbox.hpp"

#include <cstdlib>
#include <cstring>

#include <fmt/core.h>
#include <lua.hpp>

#include "engine/log/log.hpp"
#include "game-assets/lua_script/lua_chunk_serialization.hpp"
#include "game-assets/lua_script/lua_chunk_verification.hpp"

// The interpreter's C functions unwind with longjmp, so the functions below that can raise Lua errors keep no
// object with a destructor alive across a raising call.

namespace kelvane_game_assets::lua_script {

namespace {

constexpr const char* kBinaryChunkRefused = "precompiled chunks cannot be loaded by scripts";

struct SandboxMemory {
    std::size_t used = 0;
    std::size_t limit = 0;
};

void* sandbox_allocate(void* user, void* block, std::size_t old_size, std::size_t new_size) {
    auto* memory = static_cast<SandboxMemory*>(user);
    if (new_size == 0) {
        std::free(block);
        memory->used -= old_size;
        return nullptr;
    }
    if (new_size > old_size && new_size - old_size > memory->limit - memory->used)
        return nullptr;
    void* moved = std::realloc(block, new_size);
    if (moved == nullptr)
        // The interpreter relies on shrinking never failing; the old block still serves.
        return new_size <= old_size ? block : nullptr;
    memory->used = memory->used - old_size + new_size;
    return moved;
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

// os.date with only the conversions that every C library handles: the original function is upvalue 1.
int sandbox_os_date(lua_State* state) {
    const char* format = luaL_optstring(state, 1, "%c");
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

// A string matching function with a bounded pattern: the original function is upvalue 1.
int sandbox_string_match(lua_State* state) {
    std::size_t size = 0;
    if (lua_type(state, 2) == LUA_TSTRING && (lua_tolstring(state, 2, &size), size > kMaxLuaPatternBytes))
        return luaL_argerror(state, 2, "pattern too long");
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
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

    lua_getglobal(state, LUA_STRLIBNAME);
    for (const char* name : {"find", "match", "gmatch", "gsub"})
        wrap_field(state, name, sandbox_string_match);
    lua_pop(state, 1);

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
    delete static_cast<SandboxMemory*>(memory);
}

tl::expected<LuaStatePtr, std::string> create_lua_sandbox_state(const LuaSandboxSettings& settings) {
    auto* memory = new SandboxMemory{0, settings.memory_limit_bytes};
    lua_State* raw = lua_newstate(sandbox_allocate, memory);
    if (raw == nullptr) {
        delete memory;
        return tl::unexpected(std::string("not enough memory"));
    }
    LuaStatePtr state(raw);
    lua_atpanic(raw, sandbox_panic);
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
    if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER) {
        std::size_t size = 0;
        const char* text = lua_tolstring(state, -1, &size);
        return std::string(text, size);
    }
    return fmt::format("(error object is a {} value)", luaL_typename(state, -1));
}

}  // namespace kelvane_game_assets::lua_script
