// The bytecode converter: Lua 5.1 chunks from luac5.1 and hand-assembled Lua 5.0 chunks convert, load and behave
// as their source does; malformed chunks of either version are refused with an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game-assets/lua_script/lua50_chunk_translation.hpp"
#include "game-assets/lua_script/lua_chunk_conversion.hpp"
#include "game-assets/lua_script/lua_chunk_serialization.hpp"
#include "game-assets/tests/lua_script/lua_chunk_test_support.hpp"

namespace {

using namespace kelvane_game_assets::lua_script;
using namespace lua_test;
using namespace lua_test::lua50;

std::string convert_and_run(const std::vector<std::byte>& chunk) {
    auto converted = convert_lua_chunk(chunk);
    if (!converted)
        return "conversion error: " + converted.error().message;
    return run_chunk(*converted);
}

std::string conversion_error(const std::vector<std::byte>& chunk) {
    auto converted = convert_lua_chunk(chunk);
    return converted ? std::string("converted") : converted.error().message;
}

// ---- Lua 5.1 chunks compiled by luac5.1 ----

// Re-encodes a chunk of the interpreter's layout (little-endian, 4-byte int, 8-byte size_t) with other widths and
// byte order, following the documented 5.1 format.
class Lua51Relayout {
public:
    Lua51Relayout(std::span<const std::byte> in, bool big_endian, std::size_t int_size, std::size_t size_t_size)
        : in_(in), big_endian_(big_endian), int_size_(int_size), size_t_size_(size_t_size) {}

    std::vector<std::byte> run() {
        for (int i = 0; i < 6; ++i)
            out_.push_back(in_[at_++]);
        at_ += 4;
        put(big_endian_ ? 0 : 1, 1);
        put(int_size_, 1);
        put(size_t_size_, 1);
        put(4, 1);
        put(8, 1);
        put(0, 1);
        at_ += 2;
        function();
        return out_;
    }

private:
    std::uint64_t get(std::size_t width) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= std::to_integer<std::uint64_t>(in_[at_++]) << (8 * i);
        return v;
    }
    void put(std::uint64_t v, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = big_endian_ ? 8 * (width - 1 - i) : 8 * i;
            out_.push_back(static_cast<std::byte>((v >> shift) & 0xFF));
        }
    }
    void integer() {
        const auto v = static_cast<std::int32_t>(get(4));
        put(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)), int_size_);
    }
    std::int32_t count() {
        const auto n = static_cast<std::int32_t>(get(4));
        put(static_cast<std::uint64_t>(static_cast<std::int64_t>(n)), int_size_);
        return n;
    }
    void string() {
        const std::uint64_t size = get(8);
        put(size, size_t_size_);
        for (std::uint64_t i = 0; i < size; ++i)
            out_.push_back(in_[at_++]);
    }
    void function() {
        string();
        integer();
        integer();
        for (int i = 0; i < 4; ++i)
            out_.push_back(in_[at_++]);
        for (std::int32_t n = count(); n > 0; --n)
            put(get(4), 4);
        for (std::int32_t n = count(); n > 0; --n) {
            const auto type = std::to_integer<std::uint8_t>(in_[at_++]);
            out_.push_back(static_cast<std::byte>(type));
            if (type == 1)
                out_.push_back(in_[at_++]);
            else if (type == 3)
                put(get(8), 8);
            else if (type == 4)
                string();
        }
        for (std::int32_t n = count(); n > 0; --n)
            function();
        for (std::int32_t n = count(); n > 0; --n)
            integer();
        for (std::int32_t n = count(); n > 0; --n) {
            string();
            integer();
            integer();
        }
        for (std::int32_t n = count(); n > 0; --n)
            string();
    }

    std::span<const std::byte> in_;
    std::size_t at_ = 0;
    bool big_endian_;
    std::size_t int_size_;
    std::size_t size_t_size_;
    std::vector<std::byte> out_;
};

std::string numbered_table(int items) {
    std::string source = "local t = {";
    for (int i = 1; i <= items; ++i)
        source += std::to_string(i) + ",";
    return source + "} return #t, t[" + std::to_string(items) + "], t[1]";
}

const std::vector<std::string>& lua51_programs() {
    static const std::vector<std::string> programs = {
        "return 1 + 2 * 3, 'a' .. 'b' .. 'c', not nil, #'abcd', 7 % 3, 2 ^ 10, -(4 - 6) / 2",
        "local t = {} for i = 1, 10 do t[#t + 1] = i * i end return #t, t[10]",
        "local r = {} for i = 10, 1, -3 do r[#r + 1] = i end return table.concat(r, ',')",
        "local s = 0 for k, v in pairs({a = 1, b = 2, c = 3}) do s = s + v end return s",
        "local s = '' for i, v in ipairs({'x', 'y', 'z'}) do s = s .. i .. v end return s",
        "local function f(...) return select('#', ...), ... end return f(1, nil, 3)",
        "return (function(...) local a, b = ... return b end)(4, 5)",
        "local function counter() local n = 0 return function() n = n + 1 return n end end "
        "local c = counter() c() return c()",
        "local a = {} for i = 1, 3 do a[i] = function() return i end end return a[1]() + a[3]()",
        "local t = {f = function(self, x) return x * 2 end} return t:f(21)",
        "local x = nil local y = x or 5 local z = y and 'yes' return y, z, x == nil, y ~= 5, y <= 5",
        "local t = setmetatable({}, {__index = function(t, k) return k .. '!' end}) return t.hey",
        "local ok, e = pcall(error, 'boom', 0) return ok, e",
        "local n = 0 while true do n = n + 1 if n > 3 then break end end repeat n = n - 1 until n < 2 return n",
        "local t = {1, 2, unpack({3, 4, 5})} return #t, t[5]",
        "local function tail(n) if n == 0 then return 'done' end return tail(n - 1) end return tail(1000)",
        "g = 3 local function set() g = g * 2 end set() return g",
        numbered_table(60),
        numbered_table(26000),
    };
    return programs;
}

TEST(LuaChunkConversion, Lua51ChunksFromLuacBehaveAsTheirSource) {
    if (!luac_available())
        GTEST_SKIP() << "luac5.1 is not installed";
    for (const std::string& source : lua51_programs()) {
        const std::string expected = run_source(source);
        ASSERT_EQ(expected.rfind("error", 0), std::string::npos) << source << " -> " << expected;
        for (bool strip : {false, true}) {
            const std::vector<std::byte> chunk = compile_with_luac(source, strip);
            ASSERT_FALSE(chunk.empty()) << source;
            EXPECT_EQ(convert_and_run(chunk), expected) << source.substr(0, 80) << (strip ? " (stripped)" : "");
        }
    }
}

TEST(LuaChunkConversion, Lua51ChunksOfOtherLayoutsConvert) {
    if (!luac_available())
        GTEST_SKIP() << "luac5.1 is not installed";
    const std::string source = lua51_programs()[0];
    const std::vector<std::byte> native = compile_with_luac(source);
    struct Layout {
        bool big_endian;
        std::size_t int_size;
        std::size_t size_t_size;
    };
    for (const Layout layout : {Layout{false, 4, 4}, Layout{true, 4, 4}, Layout{true, 8, 8}, Layout{false, 8, 4}}) {
        const auto foreign = Lua51Relayout(native, layout.big_endian, layout.int_size, layout.size_t_size).run();
        EXPECT_EQ(convert_and_run(foreign), run_source(source))
            << layout.big_endian << " " << layout.int_size << " " << layout.size_t_size;
        // Only the interpreter's own layout may reach the interpreter unconverted.
        EXPECT_EQ(run_chunk(foreign).rfind("error: precompiled lua chunk is not in the interpreter's own format", 0),
                  0u);
    }
}

// ---- Lua 5.0 chunks assembled from the 5.0 format ----

Function arithmetic_program() {
    Function f;
    f.max_stack_size = 3;
    f.constants = {std::string("a"), std::string("b"), std::string("c"), 7.0, 2.0, 3.0, 5.0};
    f.code = {abx(LOADK, 0, 0),     abx(LOADK, 1, 1),     abx(LOADK, 2, 2),      abc(CONCAT, 0, 0, 2),
              abx(LOADK, 1, 3),     abc(SUB, 1, 1, k(4)), abc(MUL, 1, 1, k(5)),  abc(DIV, 1, 1, k(6)),
              abc(POW, 1, 1, k(4)), abc(UNM, 1, 1, 0),    abc(LOADNIL, 2, 2, 0), abc(NOT, 2, 2, 0),
              abc(RETURN, 0, 4, 0), abc(RETURN, 0, 1, 0)};
    return f;
}

Function comparison_program() {
    Function f;
    f.max_stack_size = 3;
    f.constants = {1.0, 2.0};
    // Each comparison stores its truth in a register: compare; JMP to "true"; LOADBOOL false and skip; true.
    const auto compare = [&](Op op, std::uint32_t r, std::uint32_t x, std::uint32_t y) {
        for (std::uint32_t i : {abc(op, 1, x, y), asbx(JMP, 0, 1), abc(LOADBOOL, r, 0, 1), abc(LOADBOOL, r, 1, 0)})
            f.code.push_back(i);
    };
    compare(LT, 0, k(0), k(1));
    compare(EQ, 1, k(0), k(1));
    compare(LE, 2, k(1), k(1));
    f.code.push_back(abc(RETURN, 0, 4, 0));
    f.code.push_back(abc(RETURN, 0, 1, 0));
    return f;
}

// local s = 0; for i = 1, 10 do s = s + i end; return s
Function numeric_for_program() {
    Function f;
    f.max_stack_size = 4;
    f.constants = {0.0, 1.0, 10.0};
    f.code = {abx(LOADK, 0, 0), abx(LOADK, 1, 1),  abx(LOADK, 2, 2),     abx(LOADK, 3, 1),     abc(SUB, 1, 1, 3),
              asbx(JMP, 0, 1),  abc(ADD, 0, 0, 1), asbx(FORLOOP, 1, -2), abc(RETURN, 0, 2, 0), abc(RETURN, 0, 1, 0)};
    f.lines = {1, 2, 2, 2, 2, 2, 3, 2, 4, 4};
    f.locals = {{"s", 1, 10}, {"i", 6, 7}};
    return f;
}

// t = {10, 20, 30}; the generic for either over pairs(t) or (5.0 only) over t itself; body given by the caller.
Function generic_for_program(bool over_table, std::vector<std::uint32_t> body, std::vector<Function> functions = {}) {
    Function f;
    f.max_stack_size = 9;
    f.constants = {10.0, 20.0, 30.0, 0.0, std::string("pairs")};
    f.functions = std::move(functions);
    f.code = {abc(NEWTABLE, 0, 3, 0), abx(LOADK, 1, 0),   abx(LOADK, 2, 1),
              abx(LOADK, 3, 2),       abx(SETLIST, 0, 2), abx(LOADK, 1, 3)};
    if (over_table) {
        f.code.push_back(abc(MOVE, 2, 0, 0));
        f.code.push_back(abc(LOADNIL, 3, 4, 0));
    } else {
        f.code.push_back(abx(GETGLOBAL, 2, 4));
        f.code.push_back(abc(MOVE, 3, 0, 0));
        f.code.push_back(abc(CALL, 2, 2, 4));
    }
    const auto body_size = static_cast<std::int32_t>(body.size());
    f.code.push_back(asbx(TFORPREP, 2, body_size));
    f.code.insert(f.code.end(), body.begin(), body.end());
    f.code.push_back(abc(TFORLOOP, 2, 0, 1));
    f.code.push_back(asbx(JMP, 0, -(body_size + 2)));
    return f;
}

Function generic_for_sum(bool over_table) {
    Function f = generic_for_program(over_table, {abc(ADD, 1, 1, 5)});
    f.code.push_back(abc(RETURN, 1, 2, 0));
    f.code.push_back(abc(RETURN, 0, 1, 0));
    return f;
}

// `f` preceded by global assignments: each name in `globals` set to the value, or (a string starting with
// '=') to the value of the global so named.
Function with_globals(Function f, std::vector<std::pair<std::string, Constant>> globals) {
    std::vector<std::uint32_t> prologue;
    const auto add = [&](Constant c) {
        f.constants.push_back(std::move(c));
        return static_cast<std::uint32_t>(f.constants.size() - 1);
    };
    for (auto& [name, value] : globals) {
        const std::string* text = std::get_if<std::string>(&value);
        if (text != nullptr && text->starts_with("="))
            prologue.push_back(abx(GETGLOBAL, 0, add(text->substr(1))));
        else
            prologue.push_back(abx(LOADK, 0, add(value)));
        prologue.push_back(abx(SETGLOBAL, 0, add(name)));
    }
    f.code.insert(f.code.begin(), prologue.begin(), prologue.end());
    return f;
}

// local f; for k, v in pairs(t) do f = function() return v end end; return f()
Function captured_loop_variable_program() {
    Function closure;
    closure.upvalue_count = 1;
    closure.code = {abc(GETUPVAL, 0, 0, 0), abc(RETURN, 0, 2, 0), abc(RETURN, 0, 1, 0)};
    Function f = generic_for_program(false, {abx(CLOSURE, 6, 0), abc(MOVE, 0, 5, 0), abc(MOVE, 1, 6, 0)}, {closure});
    f.code.insert(f.code.begin() + 5, abc(LOADNIL, 1, 1, 0));
    f.code.erase(f.code.begin() + 6);
    for (std::uint32_t i :
         {abc(CLOSE, 2, 0, 0), abc(MOVE, 2, 1, 0), abc(CALL, 2, 1, 2), abc(RETURN, 2, 2, 0), abc(RETURN, 0, 1, 0)})
        f.code.push_back(i);
    return f;
}

// local n = 0; local function inc() n = n + 1; return n end; inc(); return inc()
Function upvalue_program() {
    Function inc;
    inc.upvalue_count = 1;
    inc.upvalue_names = {"n"};
    inc.constants = {1.0};
    inc.code = {abc(GETUPVAL, 0, 0, 0), abc(ADD, 0, 0, k(0)), abc(SETUPVAL, 0, 0, 0),
                abc(GETUPVAL, 0, 0, 0), abc(RETURN, 0, 2, 0), abc(RETURN, 0, 1, 0)};
    Function f;
    f.max_stack_size = 3;
    f.constants = {0.0};
    f.functions = {inc};
    f.code = {abx(LOADK, 0, 0),   abx(CLOSURE, 1, 0), abc(MOVE, 0, 0, 0),   abc(MOVE, 2, 1, 0),  abc(CALL, 2, 1, 1),
              abc(MOVE, 2, 1, 0), abc(CALL, 2, 1, 2), abc(RETURN, 2, 2, 0), abc(RETURN, 0, 1, 0)};
    return f;
}

// return (function(...) return arg.n, arg[2] end)(5, 6, 7), as a tail call
Function vararg_program() {
    Function variadic;
    variadic.is_vararg = 1;
    variadic.max_stack_size = 3;
    variadic.constants = {std::string("n"), 2.0};
    variadic.code = {abc(GETTABLE, 1, 0, k(0)), abc(GETTABLE, 2, 0, k(1)), abc(RETURN, 1, 3, 0), abc(RETURN, 0, 1, 0)};
    Function f;
    f.max_stack_size = 4;
    f.constants = {5.0, 6.0, 7.0};
    f.functions = {variadic};
    f.code = {abx(CLOSURE, 0, 0),     abx(LOADK, 1, 0),     abx(LOADK, 2, 1),    abx(LOADK, 3, 2),
              abc(TAILCALL, 0, 4, 0), abc(RETURN, 0, 0, 0), abc(RETURN, 0, 1, 0)};
    return f;
}

// local t = {}; t.x = 5; local s = "abc"; return t.x, s:upper()
Function table_and_method_program() {
    Function f;
    f.max_stack_size = 4;
    f.constants = {std::string("x"), 5.0, std::string("abc"), std::string("upper")};
    f.code = {abc(NEWTABLE, 0, 0, 0), abc(SETTABLE, 0, k(0), k(1)), abc(GETTABLE, 1, 0, k(0)), abx(LOADK, 2, 2),
              abc(SELF, 2, 2, k(3)),  abc(CALL, 2, 2, 2),           abc(RETURN, 1, 3, 0),      abc(RETURN, 0, 1, 0)};
    return f;
}

// local a = <nil or 5>; local b = a or 7; if b then return b, "yes" end; return 0
Function or_and_if_program(bool a_is_nil) {
    Function f;
    f.max_stack_size = 4;
    f.constants = {7.0, std::string("yes"), 0.0, 5.0};
    f.code = {a_is_nil ? abc(LOADNIL, 0, 0, 0) : abx(LOADK, 0, 3),
              abc(TEST, 1, 0, 1),
              asbx(JMP, 0, 1),
              abx(LOADK, 1, 0),
              abc(TEST, 1, 1, 0),
              asbx(JMP, 0, 3),
              abc(MOVE, 2, 1, 0),
              abx(LOADK, 3, 1),
              abc(RETURN, 2, 3, 0),
              abx(LOADK, 2, 2),
              abc(RETURN, 2, 2, 0),
              abc(RETURN, 0, 1, 0)};
    return f;
}

// {1, ..., 40} stored by 5.0 blocks of 32 items; returns t[1], t[32], t[33], t[40].
Function constructor_blocks_program() {
    Function f;
    f.max_stack_size = 33;
    for (int i = 1; i <= 40; ++i)
        f.constants.emplace_back(static_cast<double>(i));
    f.code.push_back(abc(NEWTABLE, 0, 0, 0));
    for (std::uint32_t r = 1; r <= 32; ++r)
        f.code.push_back(abx(LOADK, r, r - 1));
    f.code.push_back(abx(SETLIST, 0, 31));
    for (std::uint32_t r = 1; r <= 8; ++r)
        f.code.push_back(abx(LOADK, r, 32 + r - 1));
    f.code.push_back(abx(SETLIST, 0, 39));
    for (std::uint32_t i : {abc(GETTABLE, 1, 0, k(0)), abc(GETTABLE, 2, 0, k(31)), abc(GETTABLE, 3, 0, k(32)),
                            abc(GETTABLE, 4, 0, k(39)), abc(RETURN, 1, 5, 0), abc(RETURN, 0, 1, 0)})
        f.code.push_back(i);
    return f;
}

// A block whose first key, 801, starts a 5.1 block, and an open block: t[801..803] = 7, 8, 9; u = {g()}.
Function aligned_and_open_blocks_program() {
    Function g;
    g.max_stack_size = 3;
    g.constants = {4.0, 5.0, 6.0};
    g.code = {abx(LOADK, 0, 0), abx(LOADK, 1, 1), abx(LOADK, 2, 2), abc(RETURN, 0, 4, 0), abc(RETURN, 0, 1, 0)};
    Function f;
    f.max_stack_size = 5;
    f.constants = {7.0, 8.0, 9.0, 801.0, 803.0, 3.0};
    f.functions = {g};
    f.code = {abc(NEWTABLE, 0, 0, 0), abx(LOADK, 1, 0),          abx(LOADK, 2, 1),          abx(LOADK, 3, 2),
              abx(SETLIST, 0, 802),   abc(NEWTABLE, 1, 0, 0),    abx(CLOSURE, 2, 0),        abc(CALL, 2, 1, 0),
              abx(SETLISTO, 1, 0),    abc(GETTABLE, 2, 0, k(3)), abc(GETTABLE, 3, 0, k(4)), abc(GETTABLE, 4, 1, k(5)),
              abc(RETURN, 2, 4, 0),   abc(RETURN, 0, 1, 0)};
    return f;
}

// Operands naming constants 258 to 260, beyond the 5.1 operand range: t[258] = 259; return 1 + 260, t[258].
Function far_constants_program() {
    Function f;
    f.max_stack_size = 3;
    for (int i = 0; i <= 261; ++i)
        f.constants.emplace_back(static_cast<double>(i));
    f.code = {abx(LOADK, 0, 1),
              abc(ADD, 0, 0, k(260)),
              abc(NEWTABLE, 1, 0, 0),
              abc(SETTABLE, 1, k(258), k(259)),
              abc(GETTABLE, 1, 1, k(258)),
              abc(RETURN, 0, 3, 0),
              abc(RETURN, 0, 1, 0)};
    return f;
}

struct Lua50Case {
    const char* name;
    std::function<Function()> program;
    const char* expected;
};

TEST(LuaChunkConversion, Lua50ChunksConvertAndBehaveAsThe50Interpreter) {
    const Lua50Case cases[] = {
        {"arithmetic, concatenation, not", arithmetic_program, "abc,-9,true"},
        {"comparisons and LOADBOOL skips", comparison_program, "true,false,true"},
        {"numeric for", numeric_for_program, "55"},
        {"generic for over pairs", [] { return generic_for_sum(false); }, "60"},
        {"generic for over a table", [] { return generic_for_sum(true); }, "60"},
        {"loop variable closed after the loop", captured_loop_variable_program, "nil"},
        {"upvalues", upvalue_program, "2"},
        {"varargs in arg, tail call", vararg_program, "3,6"},
        {"table fields and methods", table_and_method_program, "5,ABC"},
        {"or with a nil value, if", [] { return or_and_if_program(true); }, "7,yes"},
        {"or with a value, if", [] { return or_and_if_program(false); }, "5,yes"},
        {"constructor blocks of 32", constructor_blocks_program, "1,32,33,40"},
        {"aligned and open constructor blocks", aligned_and_open_blocks_program, "7,9,6"},
        {"constants beyond 255 in operands", far_constants_program, "261,259"},
    };
    for (const Lua50Case& c : cases)
        EXPECT_EQ(convert_and_run(assemble(c.program())), c.expected) << c.name;
}

// 5.0 picks `next` for a table in the generator slot without consulting the script's globals; a script's own
// `type` or `next` must not change its loops, and a script that replaces the loop's helper only breaks its loops.
TEST(LuaChunkConversion, Lua50GenericForIgnoresTheScriptsGlobals) {
    const std::pair<std::string, Constant> lion{"type", std::string("lion")};
    const std::pair<std::string, Constant> next_number{"next", 1.0};
    const std::string helper(kLua50ForIteratorGlobal);
    const Lua50Case cases[] = {
        {"over a table",
         [&] {
             return with_globals(generic_for_sum(true), {lion, next_number});
         },
         "60"},
        {"over pairs",
         [&] {
             return with_globals(generic_for_sum(false), {lion, next_number});
         },
         "60"},
        {"helper replaced by a number",
         [&] {
             return with_globals(generic_for_sum(true), {{helper, 1.0}});
         },
         "error: test.lua:0: attempt to call global '(for iterator)' (a number value)"},
        {"helper replaced by a function returning no generator",
         [&] {
             return with_globals(generic_for_sum(true), {{helper, std::string("=type")}});
         },
         "error: test.lua:0: attempt to call a string value"},
        {"helper replaced, loop over a function",
         [&] {
             return with_globals(generic_for_sum(false), {{helper, std::string("=type")}});
         },
         "error: test.lua:0: attempt to call a string value"},
    };
    for (const Lua50Case& c : cases)
        EXPECT_EQ(convert_and_run(assemble(c.program())), c.expected) << c.name;
}

TEST(LuaChunkConversion, Lua50ChunksOfOtherLayoutsConvert) {
    const Layout layouts[] = {{true, 4, 4, 8}, {false, 8, 8, 8}, {false, 4, 4, 4}, {true, 8, 4, 4}};
    for (const Layout& layout : layouts)
        EXPECT_EQ(convert_and_run(assemble(arithmetic_program(), layout)), "abc,-9,true")
            << layout.big_endian << layout.int_size << layout.size_t_size << layout.number_size;
}

TEST(LuaChunkConversion, TranslationKeepsLinesAndLocalRanges) {
    auto converted = convert_lua_chunk(assemble(numeric_for_program()));
    ASSERT_TRUE(converted.has_value()) << converted.error().message;
    const auto chunk = read_lua_chunk(*converted);
    ASSERT_TRUE(chunk.has_value());
    const LuaPrototype& main = chunk->main;
    EXPECT_EQ(main.code.size(), 10u);
    EXPECT_EQ(main.line_info, (std::vector<std::int32_t>{1, 2, 2, 2, 2, 2, 3, 2, 4, 4}));
    EXPECT_EQ(lua51::opcode(main.code[5]), lua51::FORPREP) << "in place of the JMP, so FORLOOP returns behind it";
    EXPECT_EQ(lua51::opcode(main.code[7]), lua51::FORLOOP);
    EXPECT_GE(main.max_stack_size, 5) << "5.1's FORLOOP writes its fourth register";
    EXPECT_EQ(main.vararg_flags, 0);

    auto generic = convert_lua_chunk(assemble(generic_for_sum(false)));
    ASSERT_TRUE(generic.has_value());
    const auto expanded_chunk = read_lua_chunk(*generic);
    ASSERT_TRUE(expanded_chunk.has_value());
    const LuaPrototype& expanded = expanded_chunk->main;
    EXPECT_GT(expanded.code.size(), generic_for_sum(false).code.size());
    EXPECT_TRUE(expanded.line_info.empty());
}

TEST(LuaChunkConversion, TableSizeHintsAreBounded) {
    Function f;
    f.code = {abc(NEWTABLE, 0, 511, 511), abc(RETURN, 0, 2, 0), abc(RETURN, 0, 1, 0)};
    auto converted = convert_lua_chunk(assemble(f));
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(run_chunk(*converted), "<table>");
    const std::uint32_t newtable = read_lua_chunk(*converted)->main.code[0];
    EXPECT_LE(lua51::decode_table_size(lua51::arg_b(newtable)), kMaxTableSizeHint);
    EXPECT_LE(lua51::decode_table_size(lua51::arg_c(newtable)), kMaxTableSizeHint);
}

// ---- malformed chunks ----

TEST(LuaChunkConversion, EveryTruncationIsRefused) {
    std::vector<std::vector<std::byte>> chunks = {assemble(upvalue_program()), assemble(numeric_for_program())};
    if (luac_available())
        chunks.push_back(compile_with_luac(lua51_programs()[7]));
    for (const auto& chunk : chunks) {
        ASSERT_TRUE(convert_lua_chunk(chunk).has_value());
        for (std::size_t size = 0; size < chunk.size(); ++size)
            EXPECT_FALSE(convert_lua_chunk(std::span(chunk).first(size)).has_value()) << size;
    }
}

TEST(LuaChunkConversion, MalformedHeadersAreRefused) {
    const std::vector<std::byte> valid = assemble(arithmetic_program());
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
        const char* message;
    };
    const Case cases[] = {
        {"signature", 3, 'b', "not a precompiled lua chunk"},
        {"version 5.2", 4, 0x52, "unsupported lua chunk version 0x52"},
        {"version 4.0", 4, 0x40, "unsupported lua chunk version 0x40"},
        {"byte order", 5, 2, "unsupported lua chunk byte order 2"},
        {"integer size", 6, 2, "unsupported lua chunk layout"},
        {"size_t size", 7, 16, "unsupported lua chunk layout"},
        {"instruction size", 8, 8, "unsupported lua chunk layout"},
        {"opcode field", 9, 7, "unsupported lua 5.0 instruction fields"},
        {"number size", 13, 16, "unsupported lua chunk layout"},
        {"test number", 20, 0x7f, "unknown number format in lua 5.0 chunk"},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> chunk = valid;
        chunk[c.offset] = static_cast<std::byte>(c.value);
        EXPECT_EQ(conversion_error(chunk).rfind(c.message, 0), 0u) << c.name << ": " << conversion_error(chunk);
    }
    std::vector<std::byte> lua51_format = bytes_of("\x1bLuaQ\x01\x01\x04\x08\x04\x08");
    EXPECT_EQ(conversion_error(lua51_format), "unsupported lua chunk format 1");
}

TEST(LuaChunkConversion, BadCountsAndSizesAreRefused) {
    // The main function of a 5.0 chunk in the default test layout: 22 header bytes, then the source name's
    // 4-byte size, its 10 bytes ("@test.lua" and its terminator), the line, four bytes and the line count.
    const std::vector<std::byte> valid = assemble(arithmetic_program());
    const std::size_t source_size = 22;
    const std::size_t line_count = source_size + 4 + 10 + 4 + 4;
    const auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::byte> chunk = valid;
        for (std::size_t i = 0; i < 4; ++i)
            chunk[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
        return conversion_error(chunk);
    };
    EXPECT_EQ(patched(line_count, 0xFFFFFFFF), "lua chunk has a negative line count");
    EXPECT_EQ(patched(line_count, 0x7FFFFFFF), "lua chunk line count 2147483647 exceeds 16777216");
    EXPECT_EQ(patched(line_count, 0x00FFFFFF), "lua chunk line count 16777215 exceeds the bytes left");
    EXPECT_EQ(patched(source_size, 0xFFFFFFF0), "lua chunk is truncated");
    EXPECT_EQ(patched(line_count + 4, 0x10000), "lua chunk local variable count 65536 exceeds the bytes left");

    // A function nested 101 levels below the main function.
    Function nested;
    nested.code = {abc(RETURN, 0, 1, 0)};
    Function chain = nested;
    for (int depth = 0; depth < 100; ++depth) {
        Function parent = nested;
        parent.functions = {chain};
        chain = parent;
    }
    EXPECT_EQ(conversion_error(assemble(chain)), "converted");
    Function deeper = nested;
    deeper.functions = {chain};
    EXPECT_EQ(conversion_error(assemble(deeper)), "lua chunk nests functions deeper than 100");

    Function unnamed_local = arithmetic_program();
    unnamed_local.locals = {{"", 0, 1}};
    std::vector<std::byte> chunk = assemble(unnamed_local);
    EXPECT_EQ(conversion_error(chunk), "converted") << "an empty name is still a name";
}

struct BadLua50Case {
    const char* name;
    std::function<void(Function&)> damage;
    const char* message;
};

TEST(LuaChunkConversion, BadLua50CodeIsRefused) {
    const BadLua50Case cases[] = {
        {"no code", [](Function& f) { f.code.clear(); }, "lua 5.0 function main: function has no code"},
        {"unknown opcode", [](Function& f) { f.code[0] = 35; }, "lua 5.0 function main: unknown opcode 35"},
        {"jump past the end", [](Function& f) { f.code[1] = asbx(JMP, 0, 100); }, "jump target 102"},
        {"jump before the start", [](Function& f) { f.code[1] = asbx(JMP, 0, -3); }, "jump target -1"},
        {"test without jump", [](Function& f) { f.code[1] = abc(MOVE, 0, 0, 0); }, "test is not followed by JMP"},
        {"register beyond the stack", [](Function& f) { f.code[12] = abc(RETURN, 0, 9, 0); },
         "register 7 is beyond the stack size 3"},
        {"constant beyond the table", [](Function& f) { f.code[0] = abc(LT, 1, k(5), k(1)); },
         "constant 5 is beyond the 2 constants"},
        {"upvalue beyond the closure", [](Function& f) { f.code[2] = abc(GETUPVAL, 0, 1, 0); },
         "upvalue 1 is beyond the 0 upvalues"},
        {"closure of a missing function", [](Function& f) { f.code[2] = abx(CLOSURE, 0, 3); },
         "function 3 is beyond the 0 functions"},
        {"LOADBOOL skipping an expanded instruction",
         [](Function& f) {
             f.max_stack_size = 5;
             f.code[2] = abc(LOADBOOL, 0, 0, 1);
             f.code[3] = abx(SETLIST, 0, 40);
         },
         "LOADBOOL skips an instruction that 5.1 spells differently"},
        {"lines for part of the code",
         [](Function& f) {
             f.lines = {1, 2};
         },
         "2 line entries for 14 instructions"},
        {"stack beyond 250 registers", [](Function& f) { f.max_stack_size = 251; },
         "translated function needs 251 registers"},
    };
    for (const BadLua50Case& c : cases) {
        Function f = comparison_program();
        c.damage(f);
        const std::string error = conversion_error(assemble(f));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }

    Function open_far = aligned_and_open_blocks_program();
    open_far.code[8] = abx(SETLISTO, 1, 32);
    EXPECT_NE(conversion_error(assemble(open_far)).find("open table constructor items from 33 cannot be stored"),
              std::string::npos);

    Function wide_loop = generic_for_sum(false);
    wide_loop.code[11] = abc(TFORLOOP, 2, 0, 300);
    EXPECT_NE(conversion_error(assemble(wide_loop)).find("does not fit 5.1"), std::string::npos);
}

}  // namespace
