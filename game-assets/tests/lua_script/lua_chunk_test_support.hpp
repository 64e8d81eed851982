// Chunks for the Lua script tests: Lua 5.1 chunks compiled by luac5.1 at test time, Lua 5.0 chunks assembled
// here from the documented 5.0 format (header, function prototype, constants, instructions with 5.0 opcode numbers
// and operand layout), and a runner that loads a chunk into a sandbox state and renders its results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <lua.hpp>

#include "game-assets/lua_script/lua_sandbox.hpp"
#include "testing/files/temp_dir.hpp"

namespace lua_test {

inline std::vector<std::byte> bytes_of(std::string_view text) {
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(data, data + text.size());
}

inline bool luac_available() {
    return std::system("command -v luac5.1 > /dev/null 2>&1") == 0;
}

// The chunk luac5.1 makes of `source` (with `-s`, without debug information), from a temporary folder.
inline std::vector<std::byte> compile_with_luac(std::string_view source, bool strip = false) {
    kelvane_testing::files::TempDir dir;
    const auto input = dir.write("input.lua", source);
    const auto output = dir.path() / "output.luac";
    const std::string command =
        std::string("luac5.1 ") + (strip ? "-s " : "") + "-o '" + output.string() + "' '" + input.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes_of(text);
}

// Loads the chunk with the sandbox loader, calls it with `arguments` (numbers) and renders the results joined by
// ",": "nil", "true", numbers and strings as Lua writes them, "<table>" and the like for the rest. A failure
// renders as "error: " and its text.
inline std::string run_chunk(std::span<const std::byte> chunk, std::vector<double> arguments = {},
                             std::uint64_t instruction_budget = 0) {
    kelvane_game_assets::lua_script::LuaSandboxSettings settings{.memory_limit_bytes = 64u << 20};
    if (instruction_budget > 0)
        settings.instruction_budget = instruction_budget;
    auto state = kelvane_game_assets::lua_script::create_lua_sandbox_state(settings);
    if (!state)
        return "error: " + state.error();
    lua_State* L = state->get();
    auto loaded = kelvane_game_assets::lua_script::load_lua_chunk(L, chunk, "=test");
    if (!loaded)
        return "error: " + loaded.error();
    for (double argument : arguments)
        lua_pushnumber(L, argument);
    if (auto ran =
            kelvane_game_assets::lua_script::call_lua_sandboxed(L, static_cast<int>(arguments.size()), LUA_MULTRET);
        !ran)
        return "error: " + ran.error();
    std::string out;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (i > 1)
            out += ",";
        switch (lua_type(L, i)) {
            case LUA_TNIL:
                out += "nil";
                break;
            case LUA_TBOOLEAN:
                out += lua_toboolean(L, i) ? "true" : "false";
                break;
            case LUA_TNUMBER:
            case LUA_TSTRING: {
                lua_pushvalue(L, i);
                out += lua_tostring(L, -1);
                lua_pop(L, 1);
                break;
            }
            default:
                out += std::string("<") + luaL_typename(L, i) + ">";
        }
    }
    return out;
}

inline std::string run_source(std::string_view source) {
    return run_chunk(bytes_of(source));
}

// Lua 5.0: opcode in bits 0-5, C in 6-14, B in 15-23, A in 24-31, Bx in 6-23, sBx = Bx - 131071; a
// register-or-constant operand of 250 or more names constant (operand - 250).
namespace lua50 {

enum Op : std::uint32_t {
    MOVE,
    LOADK,
    LOADBOOL,
    LOADNIL,
    GETUPVAL,
    GETGLOBAL,
    GETTABLE,
    SETGLOBAL,
    SETUPVAL,
    SETTABLE,
    NEWTABLE,
    SELF,
    ADD,
    SUB,
    MUL,
    DIV,
    POW,
    UNM,
    NOT,
    CONCAT,
    JMP,
    EQ,
    LT,
    LE,
    TEST,
    CALL,
    TAILCALL,
    RETURN,
    FORLOOP,
    TFORLOOP,
    TFORPREP,
    SETLIST,
    SETLISTO,
    CLOSE,
    CLOSURE,
};

constexpr std::uint32_t abc(Op op, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return op | (c << 6) | (b << 15) | (a << 24);
}
constexpr std::uint32_t abx(Op op, std::uint32_t a, std::uint32_t bx) {
    return op | (bx << 6) | (a << 24);
}
constexpr std::uint32_t asbx(Op op, std::uint32_t a, std::int32_t sbx) {
    return abx(op, a, static_cast<std::uint32_t>(sbx + 131071));
}
constexpr std::uint32_t k(std::uint32_t index) {
    return 250 + index;
}

using Constant = std::variant<std::monostate, double, std::string>;

struct Local {
    std::string name;
    std::int32_t start_pc = 0;
    std::int32_t end_pc = 0;
};

struct Function {
    std::optional<std::string> source = std::string("@test.lua");
    std::int32_t line_defined = 0;
    std::uint8_t upvalue_count = 0;
    std::uint8_t parameter_count = 0;
    std::uint8_t is_vararg = 0;
    std::uint8_t max_stack_size = 2;
    std::vector<std::int32_t> lines;
    std::vector<Local> locals;
    std::vector<std::string> upvalue_names;
    std::vector<Constant> constants;
    std::vector<Function> functions;
    std::vector<std::uint32_t> code;
};

struct Layout {
    bool big_endian = false;
    std::size_t int_size = 4;
    std::size_t size_t_size = 4;
    std::size_t number_size = 8;
};

class Assembler {
public:
    explicit Assembler(Layout layout) : layout_(layout) {}

    std::vector<std::byte> chunk(const Function& main) {
        raw("\x1bLua");
        byte(0x50);
        byte(layout_.big_endian ? 0 : 1);
        byte(static_cast<std::uint8_t>(layout_.int_size));
        byte(static_cast<std::uint8_t>(layout_.size_t_size));
        byte(4);
        byte(6);
        byte(8);
        byte(9);
        byte(9);
        byte(static_cast<std::uint8_t>(layout_.number_size));
        number(3.14159265358979323846e7);
        function(main);
        return std::move(out_);
    }

    void function(const Function& f) {
        string(f.source);
        integer(f.line_defined);
        byte(f.upvalue_count);
        byte(f.parameter_count);
        byte(f.is_vararg);
        byte(f.max_stack_size);
        integer(static_cast<std::int64_t>(f.lines.size()));
        for (std::int32_t line : f.lines)
            integer(line);
        integer(static_cast<std::int64_t>(f.locals.size()));
        for (const Local& local : f.locals) {
            string(local.name);
            integer(local.start_pc);
            integer(local.end_pc);
        }
        integer(static_cast<std::int64_t>(f.upvalue_names.size()));
        for (const std::string& name : f.upvalue_names)
            string(name);
        integer(static_cast<std::int64_t>(f.constants.size()));
        for (const Constant& constant : f.constants) {
            if (std::holds_alternative<std::monostate>(constant)) {
                byte(0);
            } else if (const double* value = std::get_if<double>(&constant)) {
                byte(3);
                number(*value);
            } else {
                byte(4);
                string(std::get<std::string>(constant));
            }
        }
        integer(static_cast<std::int64_t>(f.functions.size()));
        for (const Function& nested : f.functions)
            function(nested);
        integer(static_cast<std::int64_t>(f.code.size()));
        for (std::uint32_t instruction : f.code)
            value(instruction, 4);
    }

private:
    void byte(std::uint8_t v) { out_.push_back(static_cast<std::byte>(v)); }
    void raw(std::string_view text) {
        for (char c : text)
            byte(static_cast<std::uint8_t>(c));
    }
    void value(std::uint64_t v, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = layout_.big_endian ? 8 * (width - 1 - i) : 8 * i;
            byte(static_cast<std::uint8_t>((v >> shift) & 0xFF));
        }
    }
    void integer(std::int64_t v) { value(static_cast<std::uint64_t>(v), layout_.int_size); }
    void number(double v) {
        if (layout_.number_size == 8) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, 8);
            value(bits, 8);
        } else {
            const auto f = static_cast<float>(v);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            value(bits, 4);
        }
    }
    void string(const std::optional<std::string>& text) {
        if (!text) {
            value(0, layout_.size_t_size);
            return;
        }
        value(text->size() + 1, layout_.size_t_size);
        raw(*text);
        byte(0);
    }

    Layout layout_;
    std::vector<std::byte> out_;
};

inline std::vector<std::byte> assemble(const Function& main, Layout layout = {}) {
    return Assembler(layout).chunk(main);
}

}  // namespace lua50

}  // namespace lua_test
