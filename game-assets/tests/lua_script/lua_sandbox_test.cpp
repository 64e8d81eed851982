// The sandbox state: only the harmless libraries, no file system, no native code, no precompiled chunks from
// scripts, bounded memory and patterns; and the loader that lets only verified chunks reach the interpreter.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <lua.hpp>

#include "game-assets/lua_script/lua_chunk_conversion.hpp"
#include "game-assets/lua_script/lua_chunk_serialization.hpp"
#include "game-assets/lua_script/lua_sandbox.hpp"
#include "game-assets/tests/lua_script/lua_chunk_test_support.hpp"

namespace {

using namespace kelvane_game_assets::lua_script;
using lua_test::bytes_of;
using lua_test::run_source;

TEST(LuaSandbox, OnlyHarmlessFunctionsAreOffered) {
    for (const char* absent : {"io", "debug", "package", "require", "module", "dofile", "loadfile", "os.execute",
                               "os.remove", "os.rename", "os.exit", "os.getenv", "os.tmpname", "os.setlocale"})
        EXPECT_EQ(run_source(std::string("return ") + absent + " == nil"), "true") << absent;
    for (const char* present : {"os.time", "os.clock", "os.date", "os.difftime", "string.format", "table.insert",
                                "math.floor", "coroutine.wrap", "pcall", "loadstring", "load", "setmetatable"})
        EXPECT_EQ(run_source(std::string("return type(") + present + ")"), "function") << present;
}

TEST(LuaSandbox, ScriptsCompileSourceButNoPrecompiledChunks) {
    EXPECT_EQ(run_source("return loadstring('return 1 + 1')()"), "2");
    EXPECT_EQ(run_source("local parts = {'return ', '40 + 2'} local i = 0 "
                         "return load(function() i = i + 1 return parts[i] end)()"),
              "42");
    EXPECT_EQ(run_source("return loadstring(string.dump(function() return 1 end))"),
              "nil,precompiled chunks cannot be loaded by scripts");
    EXPECT_EQ(run_source("local dumped = string.dump(function() return 1 end) local done = false "
                         "return load(function() if done then return nil end done = true return dumped end)"),
              "nil,precompiled chunks cannot be loaded by scripts");
    EXPECT_EQ(run_source("return loadstring('\\27 anything')"), "nil,precompiled chunks cannot be loaded by scripts");
}

TEST(LuaSandbox, DateFormatsAreLimitedToPortableConversions) {
    EXPECT_EQ(run_source("return type(os.date('%Y-%m-%d %H:%M')), type(os.date('!*t')), type(os.date())"),
              "string,table,string");
    for (const char* format : {"%Ez", "%E", "%", "x%", "%Oy", "%q"})
        EXPECT_NE(run_source(std::string("return os.date('") + format + "')").find("invalid conversion specifier"),
                  std::string::npos)
            << format;
}

TEST(LuaSandbox, PatternsAreBounded) {
    EXPECT_EQ(run_source("return string.find('hello', 'l+'), ('abc'):match('b(c)'), string.gsub('aaa', 'a', 'b')"),
              "3,c,bbb,3");
    EXPECT_NE(run_source("return string.find(string.rep('a', 10), string.rep('a?', 3000))").find("pattern too long"),
              std::string::npos);
    EXPECT_NE(run_source("return ('x'):gsub(string.rep('.', 2049), '')").find("pattern too long"), std::string::npos);
}

// The interpreter's own string library, for comparison.
std::string run_with_stock_library(const std::string& source) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string out;
    if (luaL_loadbuffer(L, source.data(), source.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        out = std::string("error: ") + lua_tostring(L, -1);
    } else {
        const int results = lua_gettop(L);
        lua_checkstack(L, results + 1);
        for (int i = 1; i <= results; ++i) {
            if (i > 1)
                out += ",";
            if (lua_isnil(L, i))
                out += "nil";
            else if (lua_isboolean(L, i))
                out += lua_toboolean(L, i) ? "true" : "false";
            else if (lua_isstring(L, i))
                out += (lua_settop(L, results), lua_pushvalue(L, i), lua_tostring(L, -1));
            else
                out += std::string("<") + luaL_typename(L, i) + ">";
        }
    }
    lua_close(L);
    return out;
}

// The sandbox's pattern functions are its own, with a budget: they must answer as the interpreter's do.
TEST(LuaSandbox, PatternFunctionsMatchTheInterpreters) {
    const char* cases[] = {
        "return string.find('hello world', 'o w')",
        "return string.find('hello', 'l+')",
        "return string.find('a.b', '.', 1, true), string.find('a.b', '%.'), string.find('abc', '', 10)",
        "return string.find('abc', 'b', -1), string.find('abc', 'b', -2), string.find('', '')",
        "return ('  trim me  '):match('^%s*(.-)%s*$')",
        "return ('key = value'):match('(%w+)%s*=%s*(%w+)')",
        "return ('THE (quick) fox'):find('%((%a+)%)')",
        "return ('f(a(b)c)d'):match('%b()'), ('x'):match('%bxy')",
        "return ('THE (quick) fox'):gsub('%f[%a]%a+', function(w) return w:lower() end)",
        "return ('hello'):gsub('l', {l = 'L'}), ('hello'):gsub('', '-'), ('abc'):gsub('%w', '%0%0', 2)",
        "return ('hello world'):gsub('(o)', '[%1]'), ('abc'):gsub('b', '%%'), ('abc'):gsub('^a', 'x')",
        "return ('aaa'):match('()a()'), ('abcabc'):find('(abc)%1')",
        "local out = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do out[#out + 1] = k .. v end "
        "return table.concat(out, ';')",
        "local out = {} for w in string.gfind('one two', '%a+') do out[#out + 1] = w end return table.concat(out)",
        "local n = 0 for _ in ('abc'):gmatch('') do n = n + 1 end return n",
        "return ('[x]'):match('[%[]'), ('a-b'):match('[a-c-]+'), ('A1_'):match('[^%l]+'), ('\\0x'):find('%z')",
        "return ('x'):find('[a'), 1",
        "return ('x'):find('%'), 1",
        "return ('x'):gsub('x', '%2')",
        "return ('x'):match('(()'), 1",
        "return ('x'):gsub('x', true)",
        "return ('abc'):gsub('b', function() return {} end)",
        "return ('x'):find('%f'), 1",
        "return string.rep('ab', 3), string.rep('x', 0), string.rep('', 5)",
        "return ('abc'):find('()%1'), ('abc'):match('()(b)%1'), ('aa'):find('(a)()%1')",
    };
    for (const char* source : cases)
        EXPECT_EQ(run_source(source), run_with_stock_library(source)) << source;
}

// The table functions and collectgarbage are wrapped to charge their work: they must still answer as the
// interpreter's do.
TEST(LuaSandbox, ChargedLibraryFunctionsMatchTheInterpreters) {
    const char* cases[] = {
        "local t = {5, 3, 1, 4} table.sort(t) return table.concat(t, ',')",
        "local t = {'b', 'a', 'c'} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',')",
        "return pcall(table.sort, {1, 'x'})",
        "return pcall(table.sort, {3, 2, 1}, 5)",
        "local t = {1, 2} table.insert(t, 1, 0) table.insert(t, 9) table.insert(t, 7, 7) "
        "return table.concat(t, ','), t[7], #t",
        "return pcall(table.insert, {}, 1, 2, 3), pcall(table.insert, 1, 2), pcall(table.insert, {}, 'x', 1)",
        "local t = {1, 2, 3} return table.remove(t, 1), table.remove(t), table.remove(t, 5), table.remove({}), #t",
        "local s = '' table.foreachi({4, 5}, function(i, v) s = s .. i .. v end) "
        "return s, table.foreachi({4, 5}, function(i, v) if v == 5 then return 'stop' end end)",
        "local n = 0 table.foreach({x = 1, y = 2}, function(k, v) n = n + v end) return n, pcall(table.foreach, {})",
        "collectgarbage() collectgarbage('step') return type(collectgarbage('count')), pcall(collectgarbage, 'x')",
        "return pcall(print, setmetatable({}, {__tostring = function() return {} end}), 1)",
        "return os.date('!%Y', 0), pcall(os.date, {})",
    };
    for (const char* source : cases)
        EXPECT_EQ(run_source(source), run_with_stock_library(source)) << source;
}

// Loops inside the libraries' C code, and output, run no instruction the count could see: each is charged, so it
// ends with the budget error rather than running for minutes or writing megabytes (the time limit here is too far
// off to end them) and the state stays usable.
TEST(LuaSandbox, WorkInsideLibraryFunctionsIsCharged) {
    const char* border = "local t = {} for k = 29, 0, -1 do t[2 ^ k] = true end ";
    const std::string cases[] = {
        std::string(border) + "table.insert(t, 1, 0)",
        std::string(border) + "table.remove(t, 1)",
        "table.insert({}, -2 ^ 31 + 2, 1)",
        std::string(border) + "table.sort(t, getmetatable)",
        std::string(border) + "table.foreachi(t, getmetatable)",
        "local t = {} for i = 1, 1e5 do t[i] = {} end for i = 1, 1e4 do collectgarbage() end",
        "local a = ('x'):rep(2 ^ 20) local b = a .. 'b' a = a .. 'a' local t = {} "
        "for i = 1, 2e4 do t[i] = i % 2 == 0 and a or b end table.sort(t)",
        "print(('x'):rep(2 ^ 21))",
        "os.date(('%d'):rep(2 ^ 20))",
    };
    for (const std::string& source : cases) {
        auto state = create_lua_sandbox_state(
            {.memory_limit_bytes = 32u << 20, .instruction_budget = 2'000'000, .time_limit = std::chrono::hours(1)});
        ASSERT_TRUE(state.has_value());
        lua_State* L = state->get();
        ASSERT_TRUE(load_lua_chunk(L, bytes_of(source), "=charged").has_value()) << source;
        const auto ran = call_lua_sandboxed(L, 0, 0);
        ASSERT_FALSE(ran.has_value()) << source;
        EXPECT_EQ(ran.error(), kLuaBudgetExceeded) << source;
        ASSERT_TRUE(load_lua_chunk(L, bytes_of("return 1"), "=after").has_value());
        EXPECT_TRUE(call_lua_sandboxed(L, 0, 1).has_value()) << source;
        lua_settop(L, 0);
    }
}

TEST(LuaSandbox, MemoryIsBounded) {
    auto state = create_lua_sandbox_state({.memory_limit_bytes = 4u << 20});
    ASSERT_TRUE(state.has_value());
    lua_State* L = state->get();
    ASSERT_TRUE(load_lua_chunk(L, bytes_of("local t = {} for i = 1, 1e7 do t[i] = i end"), "=fill").has_value());
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_EQ(lua_error_text(L), "not enough memory");
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    ASSERT_TRUE(load_lua_chunk(L, bytes_of("return 1"), "=after").has_value());
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << "the state stays usable";
}

TEST(LuaSandbox, OnlyVerifiedChunksReachTheInterpreter) {
    lua_test::lua50::Function f;
    f.code = {lua_test::lua50::abc(lua_test::lua50::RETURN, 0, 1, 0)};
    const std::vector<std::byte> lua50 = lua_test::lua50::assemble(f);
    EXPECT_EQ(lua_test::run_chunk(lua50), "error: precompiled lua chunk is not in the interpreter's own format");

    auto converted = convert_lua_chunk(lua50);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(lua_test::run_chunk(*converted), "");

    // A chunk in the interpreter's format whose LOADBOOL skips past the last instruction: the interpreter's own
    // loader lets this through, the verifier does not.
    LuaPrototype escaping = read_lua_chunk(*converted)->main;
    escaping.code = {lua51::make_abc(lua51::LOADBOOL, 0, 1, 2), lua51::make_abc(lua51::RETURN, 0, 1, 0)};
    EXPECT_EQ(lua_test::run_chunk(write_lua51_chunk(escaping)),
              "error: lua function main: jump target 2 is outside the code at instruction 0 (LOADBOOL)");

    EXPECT_EQ(lua_test::run_chunk(bytes_of("\x1bLuaQ")), "error: lua chunk is truncated");
    EXPECT_EQ(lua_test::run_chunk(bytes_of("return 'text', 1")), "text,1");
    EXPECT_EQ(lua_test::run_chunk({}), "") << "an empty chunk is an empty function";
}

}  // namespace
