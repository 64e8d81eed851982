// The Lua 5.1 bytecode verifier: each unsafe operand or instruction layout is refused, and whatever it accepts the
// interpreter loads and runs without touching memory it should not.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <lua.hpp>

#include "game-assets/lua_script/lua_chunk_conversion.hpp"
#include "game-assets/lua_script/lua_chunk_serialization.hpp"
#include "game-assets/lua_script/lua_chunk_verification.hpp"
#include "game-assets/tests/lua_script/lua_chunk_test_support.hpp"

namespace {

using namespace kelvane_game_assets::lua_script;
using namespace kelvane_game_assets::lua_script::lua51;

constexpr std::uint32_t K(std::uint32_t index) {
    return kConstantBit | index;
}

// local t = {1}; for i = 1, 2 do g(t) end; a closure over t; return h(...): every operand in range, an open
// VARARG and an open call each taken by the next instruction.
LuaPrototype valid_function() {
    LuaPrototype closure;
    closure.upvalue_count = 1;
    closure.max_stack_size = 2;
    closure.code = {make_abc(GETUPVAL, 0, 0, 0), make_abc(RETURN, 0, 2, 0), make_abc(RETURN, 0, 1, 0)};

    LuaPrototype f;
    f.max_stack_size = 8;
    f.vararg_flags = kVarargIsVararg;
    f.constants = {std::string("g"), 1.0, 2.0, std::string("h")};
    f.prototypes = {closure};
    f.code = {
        make_abc(NEWTABLE, 0, 1, 0),  // 0
        make_abx(LOADK, 1, 1),        // 1
        make_abc(SETLIST, 0, 1, 1),   // 2
        make_abx(LOADK, 1, 1),        // 3
        make_abx(LOADK, 2, 2),        // 4
        make_abx(LOADK, 3, 1),        // 5
        make_asbx(FORPREP, 1, 3),     // 6 -> 10
        make_abx(GETGLOBAL, 5, 0),    // 7
        make_abc(MOVE, 6, 0, 0),      // 8
        make_abc(CALL, 5, 2, 2),      // 9
        make_asbx(FORLOOP, 1, -4),    // 10 -> 7
        make_abx(CLOSURE, 1, 0),      // 11
        make_abc(MOVE, 0, 0, 0),      // 12 captures register 0
        make_abx(GETGLOBAL, 2, 3),    // 13
        make_abc(VARARG, 3, 0, 0),    // 14 open
        make_abc(CALL, 2, 0, 0),      // 15 takes and opens
        make_abc(RETURN, 2, 0, 0),    // 16 takes
        make_abc(RETURN, 0, 1, 0),    // 17
    };
    return f;
}

struct Case {
    const char* name;
    std::function<void(LuaPrototype&)> damage;
    const char* message;
};

TEST(LuaChunkVerification, UnsafeCodeIsRefused) {
    ASSERT_TRUE(verify_lua51_prototype(valid_function()).has_value());
    const Case cases[] = {
        {"stack beyond 250", [](LuaPrototype& f) { f.max_stack_size = 251; }, "stack size 251 exceeds 250"},
        {"parameters beyond the stack", [](LuaPrototype& f) { f.parameter_count = 9; },
         "9 parameters do not fit the stack size 8"},
        {"vararg flags", [](LuaPrototype& f) { f.vararg_flags = kVarargNeedsArg | kVarargIsVararg; },
         "invalid vararg flags 6"},
        {"upvalue names", [](LuaPrototype& f) { f.upvalue_names = {"x"}; }, "1 upvalue names for 0 upvalues"},
        {"line entries", [](LuaPrototype& f) { f.line_info = {1}; }, "1 line entries for 18 instructions"},
        {"no code", [](LuaPrototype& f) { f.code.clear(); }, "0 instructions"},
        {"no final RETURN", [](LuaPrototype& f) { f.code.back() = make_abc(MOVE, 0, 0, 0); },
         "code does not end with RETURN"},
        {"unknown opcode", [](LuaPrototype& f) { f.code[8] = 40; }, "unknown opcode 40 at instruction 8"},
        {"register A", [](LuaPrototype& f) { f.code[8] = make_abc(MOVE, 8, 0, 0); },
         "register 8 is beyond the stack size 8 at instruction 8 (MOVE)"},
        {"register B", [](LuaPrototype& f) { f.code[8] = make_abc(MOVE, 6, 200, 0); },
         "register 200 is beyond the stack size 8"},
        {"unused operand", [](LuaPrototype& f) { f.code[8] = make_abc(MOVE, 6, 0, 1); }, "unused operand holds 1"},
        {"constant of LOADK", [](LuaPrototype& f) { f.code[1] = make_abx(LOADK, 1, 4); },
         "constant 4 is beyond the 4 constants"},
        {"constant operand", [](LuaPrototype& f) { f.code[8] = make_abc(ADD, 6, K(0), K(9)); },
         "constant 9 is beyond the 4 constants"},
        {"global name not a string", [](LuaPrototype& f) { f.code[7] = make_abx(GETGLOBAL, 5, 1); },
         "global name is not a string constant"},
        {"upvalue index", [](LuaPrototype& f) { f.prototypes[0].code[0] = make_abc(GETUPVAL, 0, 1, 0); },
         "lua function main.0: upvalue 1 is beyond the 1 upvalues"},
        {"jump past the end", [](LuaPrototype& f) { f.code[6] = make_asbx(FORPREP, 1, 40); },
         "jump target 47 is outside the code"},
        {"jump before the start", [](LuaPrototype& f) { f.code[10] = make_asbx(FORLOOP, 1, -12); },
         "jump target -1 is outside the code"},
        {"jump into a SETLIST count",
         [](LuaPrototype& f) {
             f.code[2] = make_abc(SETLIST, 0, 1, 0);
             f.code[3] = 1;
             f.code[6] = make_asbx(FORPREP, 1, -4);
         },
         "jump target 3 is an operand word"},
        {"SETLIST count zero",
         [](LuaPrototype& f) {
             f.code[2] = make_abc(SETLIST, 0, 1, 0);
             f.code[3] = 0;
         },
         "SETLIST block 0 is out of range"},
        {"LOADBOOL skipping past the end",
         [](LuaPrototype& f) { f.code.insert(f.code.end() - 1, make_abc(LOADBOOL, 0, 1, 2)); },
         "jump target 19 is outside the code"},
        {"test without its jump", [](LuaPrototype& f) { f.code[7] = make_abc(EQ, 0, 1, 2); },
         "test is not followed by JMP"},
        {"FORLOOP registers", [](LuaPrototype& f) { f.code[10] = make_asbx(FORLOOP, 5, -4); },
         "register 8 is beyond the stack size 8"},
        {"generic for without variables",
         [](LuaPrototype& f) {
             f.code[8] = make_abc(TFORLOOP, 0, 0, 0);
             f.code[9] = make_asbx(JMP, 0, -3);
         },
         "generic for has no variables"},
        {"generic for call registers",
         [](LuaPrototype& f) {
             f.code[8] = make_abc(TFORLOOP, 3, 0, 1);
             f.code[9] = make_asbx(JMP, 0, -3);
         },
         "register 8 is beyond the stack size 8"},
        {"CONCAT of one value", [](LuaPrototype& f) { f.code[8] = make_abc(CONCAT, 6, 3, 3); },
         "concatenation needs two operands"},
        {"SELF beyond the stack", [](LuaPrototype& f) { f.code[8] = make_abc(SELF, 7, 0, K(0)); },
         "register 8 is beyond the stack size 8"},
        {"call results beyond the stack", [](LuaPrototype& f) { f.code[9] = make_abc(CALL, 5, 2, 5); },
         "register 8 is beyond the stack size 8"},
        {"closure of a missing function", [](LuaPrototype& f) { f.code[11] = make_abx(CLOSURE, 1, 1); },
         "function 1 is beyond the 1 functions"},
        {"capture that is not MOVE", [](LuaPrototype& f) { f.code[12] = make_abx(LOADK, 0, 0); },
         "capture 1 is neither MOVE nor GETUPVAL"},
        {"captures past the code", [](LuaPrototype& f) { f.prototypes[0].upvalue_count = 200; },
         "upvalue captures run past the code"},
        {"VARARG in a fixed function", [](LuaPrototype& f) { f.vararg_flags = 0; },
         "function does not take its extra arguments as values"},
        {"stale stack top", [](LuaPrototype& f) { f.code[14] = make_abc(MOVE, 3, 0, 0); },
         "no open values precede this instruction at instruction 15"},
        {"open values left untaken", [](LuaPrototype& f) { f.code[16] = make_abc(RETURN, 2, 2, 0); },
         "open results are not taken by the next instruction at instruction 15"},
        {"open values below the base", [](LuaPrototype& f) { f.code[14] = make_abc(VARARG, 2, 0, 0); },
         "open values start below the instruction's base"},
        {"jump onto a taker of open values", [](LuaPrototype& f) { f.code[6] = make_asbx(FORPREP, 1, 8); },
         "a jump lands on an instruction that takes open values"},
        {"tail call keeping one result", [](LuaPrototype& f) { f.code[15] = make_abc(TAILCALL, 2, 0, 2); },
         "tail call does not keep all results"},
        {"tail call without RETURN",
         [](LuaPrototype& f) {
             f.code[15] = make_abc(TAILCALL, 2, 0, 0);
             f.code[16] = make_abc(CALL, 1, 0, 1);
         },
         "tail call is not followed by RETURN"},
        {"reversed LOADNIL", [](LuaPrototype& f) { f.code[8] = make_abc(LOADNIL, 6, 5, 0); },
         "register range is reversed"},
    };
    for (const Case& c : cases) {
        LuaPrototype f = valid_function();
        c.damage(f);
        const auto verified = verify_lua51_prototype(f);
        ASSERT_FALSE(verified.has_value()) << c.name;
        EXPECT_NE(verified.error().message.find(c.message), std::string::npos)
            << c.name << ": " << verified.error().message;
    }
}

TEST(LuaChunkVerification, TheInterpreterLoadsAndRunsWhatPasses) {
    const std::vector<std::byte> chunk = write_lua51_chunk(valid_function());
    ASSERT_TRUE(verify_interpreter_lua_chunk(chunk).has_value());
    EXPECT_NE(lua_test::run_chunk(chunk).find("attempt to call global 'g' (a nil value)"), std::string::npos)
        << "the chunk runs until it calls a global it does not have";
}

// Mutated chunks: whatever the converter accepts must load in the interpreter (whose own loader checks a subset
// of the same rules) and run under the sanitizers without a fault, stopped by an instruction budget.
TEST(LuaChunkVerification, MutatedChunksNeverReachTheInterpreterUnsafe) {
    std::vector<std::vector<std::byte>> seeds = {write_lua51_chunk(valid_function())};
    if (lua_test::luac_available()) {
        for (const char* source : {"local t = {} for i = 1, 5 do t[i] = function() return i end end return #t, t[2]()",
                                   "local s = 0 for k, v in pairs({1, 2, 3}) do s = s + v end return s, ...",
                                   "local a, b = 1, 'x' if a < 2 and b ~= 'y' then return a .. b else return nil end"})
            seeds.push_back(lua_test::compile_with_luac(source));
    }
    std::mt19937 random(20240917);
    int accepted = 0;
    for (const auto& seed : seeds) {
        ASSERT_TRUE(convert_lua_chunk(seed).has_value());
        for (int round = 0; round < 1500; ++round) {
            std::vector<std::byte> mutated = seed;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                const std::size_t at = 12 + random() % (mutated.size() - 12);
                mutated[at] = static_cast<std::byte>(random() & 0xFF);
            }
            auto converted = convert_lua_chunk(mutated);
            if (!converted)
                continue;
            ++accepted;
            const std::string result = lua_test::run_chunk(*converted, {1, 2}, 20000);
            EXPECT_EQ(result.find("in precompiled chunk"), std::string::npos)
                << "the interpreter's loader refused: " << result;
        }
    }
    EXPECT_GT(accepted, 0) << "no mutation survived, so nothing ran";
}

}  // namespace

namespace {

// What lua5.1 itself returns from the script, rendered as `run_chunk` renders results.
std::string run_with_lua51(std::string_view source) {
    kelvane_testing::files::TempDir dir;
    dir.write("input.lua", source);
    const auto output = dir.path() / "output.txt";
    const std::string driver =
        "local function render(...) local out = {} for i = 1, select('#', ...) do local v = select(i, ...) "
        "out[#out + 1] = type(v) == 'table' and '<table>' or tostring(v) end return table.concat(out, ',') end "
        "io.write(render(dofile('input.lua')))";
    const std::string command =
        "cd '" + dir.path().string() + "' && lua5.1 -e \"" + driver + "\" > '" + output.string() + "'";
    if (std::system(command.c_str()) != 0)
        return "lua5.1 failed";
    std::ifstream in(output);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string numbered_items(const char* prefix, int items, const char* quote) {
    std::string source = prefix;
    for (int i = 1; i <= items; ++i)
        source += std::string(quote) + (quote[0] != '\0' ? "s" : "") + std::to_string(i) + quote + ",";
    return source;
}

// Scripts of every shape the verifier judges, compiled by luac5.1: each chunk passes the verifier as it is and
// after conversion, and runs to what lua5.1 gives.
TEST(LuaChunkVerification, CompiledScriptsRunAsLua51RunsThem) {
    if (!lua_test::luac_available())
        GTEST_SKIP() << "luac5.1 is not installed";
    const std::vector<std::string> corpus = {
        "local s = 0 for i = 1, 10 do s = s + i end for i = 10, 1, -2.5 do s = s + i end return s",
        "local s = 0 for i = 1, 3 do for j = i, 3 do s = s + i * j end end return s",
        "local t = {} for i = 1, 5 do t[i] = function() return i end end return t[1]() + t[5](), #t",
        "local s = '' for k, v in ipairs({'a', 'b'}) do s = s .. k .. v end for k in pairs({x = 1}) do s = s .. k end "
        "return s",
        "local function gen(n) local i = 0 return function() i = i + 1 if i <= n then return i end end end "
        "local s = 0 for v in gen(4) do s = s + v end return s",
        "local x = 1 local f = function() x = x + 1 end for i = 1, 3 do f() end return x",
        "local f do local x = 0 f = function() x = x + 10 return x end end for i = 1, 3 do f() end return f()",
        "local function counter() local n = 0 return function() n = n + 1 return n end end local c = counter() "
        "c() return c(), counter()()",
        "local function f(...) return select('#', ...), ... end return f(1, nil, 3)",
        "local function g(...) local t = {...} return #t, unpack(t) end return g(4, 5, 6)",
        "return (function(...) return ... end)(1, 2, 3)",
        "local t = {1, 2, (function() return 3, 4, 5 end)()} return #t, t[5]",
        numbered_items("local t = {", 30000, "") + "} return #t, t[30000], t[12345]",
        numbered_items("local t = {", 70000, "'") + "} return #t, t[70000], t[256], t[257]",
        "local t = setmetatable({}, {__index = function(_, k) return k * 2 end}) return t[21]",
        "local ok, e = pcall(error, 'boom', 0) return ok, e",
        "local n = 0 while true do n = n + 1 if n > 3 then break end end repeat n = n - 1 until n < 2 return n",
    };
    for (const std::string& source : corpus) {
        const std::string label = source.substr(0, 60);
        const std::string expected = run_with_lua51(source);
        for (bool strip : {false, true}) {
            const std::vector<std::byte> chunk = lua_test::compile_with_luac(source, strip);
            ASSERT_FALSE(chunk.empty()) << label;
            const auto verified = verify_interpreter_lua_chunk(chunk);
            ASSERT_TRUE(verified.has_value()) << label << ": " << verified.error().message;
            EXPECT_EQ(lua_test::run_chunk(chunk), expected) << label;
            const auto converted = convert_lua_chunk(chunk);
            ASSERT_TRUE(converted.has_value()) << label << ": " << converted.error().message;
            EXPECT_EQ(lua_test::run_chunk(*converted), expected) << label;
        }
    }
}

std::size_t find_op(const LuaPrototype& f, std::uint32_t op, std::size_t nth = 0) {
    for (std::size_t pc = 0; pc < f.code.size(); ++pc)
        if (opcode(f.code[pc]) == op && nth-- == 0)
            return pc;
    ADD_FAILURE() << "no opcode " << op;
    return 0;
}

struct PatchedChunk {
    const char* name;
    const char* source;
    std::function<void(LuaPrototype&)> patch;
    const char* message;
};

// luac5.1 chunks with one patch each: every one is refused before it reaches the interpreter.
TEST(LuaChunkVerification, PatchedCompiledChunksAreRefused) {
    if (!lua_test::luac_available())
        GTEST_SKIP() << "luac5.1 is not installed";
    const char* loop = "local t = {} local s = 0 for i = 1, 3 do s = s + i end return s";
    const char* closed = "local f do local x = 0 f = function() x = {} end end for i = 1, 3 do f() end return 1";
    const PatchedChunk cases[] = {
        {"FORPREP replaced by JMP", loop,
         [](LuaPrototype& f) {
             const std::size_t p = find_op(f, FORPREP);
             f.code[p] = make_asbx(JMP, 0, arg_sbx(f.code[p]));
         },
         "FORLOOP has no FORPREP"},
        {"loop body writes the index", loop,
         [](LuaPrototype& f) {
             const std::size_t p = find_op(f, FORPREP);
             f.code[p + 1] = make_abc(MOVE, arg_a(f.code[p]), 0, 0);
         },
         "writes the numeric for registers"},
        {"loop body turns the index into a string as a CONCAT operand", loop,
         [](LuaPrototype& f) {
             const std::size_t p = find_op(f, FORPREP);
             const std::uint32_t a = arg_a(f.code[p]);
             f.code[p + 1] = make_abc(CONCAT, a + 3, a, a + 1);
         },
         "writes the numeric for registers"},
        {"loop body writes the step through a call", loop,
         [](LuaPrototype& f) {
             const std::size_t p = find_op(f, FORPREP);
             f.code[p + 1] = make_abc(CALL, arg_a(f.code[p]) + 2, 1, 1);
         },
         "writes the numeric for registers"},
        {"FORLOOP returns elsewhere", loop,
         [](LuaPrototype& f) {
             const std::size_t l = find_op(f, FORLOOP);
             f.code[l] = make_asbx(FORLOOP, arg_a(f.code[l]), arg_sbx(f.code[l]) + 1);
         },
         "FORLOOP does not return behind its FORPREP"},
        {"jump into the loop body", loop,
         [](LuaPrototype& f) {
             const std::size_t p = find_op(f, FORPREP);
             f.code[p - 1] = make_asbx(JMP, 0, 1);
         },
         "jump into the body of a numeric for"},
        {"FORLOOP entered around its FORPREP", loop,
         [](LuaPrototype& f) {
             const std::size_t p = find_op(f, FORPREP);
             f.code[p - 1] = make_asbx(JMP, 0, static_cast<std::int32_t>(find_op(f, FORLOOP) - p));
         },
         "FORLOOP is entered other than from its FORPREP"},
        {"control register left open in an upvalue", closed,
         [](LuaPrototype& f) { f.code[find_op(f, CLOSE)] = make_asbx(JMP, 0, 0); },
         "may be written through an open upvalue"},
        {"jump onto a closure capture", "local x = 1 local f = function() return x end return f()",
         [](LuaPrototype& f) {
             const std::size_t c = find_op(f, CLOSURE);
             f.code[c - 1] = make_asbx(JMP, 0, 1);
         },
         "is an operand word"},
        {"VARARG beyond the stack", "local a, b = ... return a, b",
         [](LuaPrototype& f) {
             const std::size_t v = find_op(f, VARARG);
             f.code[v] = make_abc(VARARG, arg_a(f.code[v]), f.max_stack_size + 2, 0);
         },
         "is beyond the stack size"},
        {"SETLIST beyond the stack", "return {1, 2, 3}",
         [](LuaPrototype& f) {
             const std::size_t s = find_op(f, SETLIST);
             f.code[s] = make_abc(SETLIST, arg_a(f.code[s]), f.max_stack_size, 1);
         },
         "is beyond the stack size"},
        {"CALL arguments beyond the stack", "print(1, 2)",
         [](LuaPrototype& f) {
             const std::size_t c = find_op(f, CALL);
             f.code[c] = make_abc(CALL, arg_a(f.code[c]), f.max_stack_size + 1, 1);
         },
         "is beyond the stack size"},
        {"RETURN values beyond the stack", "local a = 1 return a",
         [](LuaPrototype& f) { f.code[find_op(f, RETURN)] = make_abc(RETURN, 0, f.max_stack_size + 2, 0); },
         "is beyond the stack size"},
    };
    for (const PatchedChunk& c : cases) {
        const std::vector<std::byte> compiled = lua_test::compile_with_luac(c.source);
        ASSERT_TRUE(verify_interpreter_lua_chunk(compiled).has_value()) << c.name << ": the unpatched chunk passes";
        LuaPrototype f = read_lua_chunk(compiled)->main;
        c.patch(f);
        const std::vector<std::byte> patched = write_lua51_chunk(f);
        const auto verified = verify_interpreter_lua_chunk(patched);
        ASSERT_FALSE(verified.has_value()) << c.name;
        EXPECT_NE(verified.error().message.find(c.message), std::string::npos)
            << c.name << ": " << verified.error().message;
        EXPECT_FALSE(convert_lua_chunk(patched).has_value()) << c.name;
        EXPECT_EQ(lua_test::run_chunk(patched).rfind("error: lua function main", 0), 0u) << c.name;
    }
}

}  // namespace
