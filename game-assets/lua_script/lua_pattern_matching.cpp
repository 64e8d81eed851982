#include "game-assets/lua_script/lua_pattern_matching.hpp"

#include <cctype>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "game-assets/lua_script/lua_sandbox.hpp"

// The interpreter unwinds errors with longjmp: everything below keeps only trivially destructible objects alive
// across calls that can raise.

namespace kelvane_game_assets::lua_script {

namespace {

constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
// Matching steps counted before they are charged to the budget at once.
constexpr std::uint64_t kStepBatch = 4096;

struct Capture {
    const char* init;
    std::ptrdiff_t len;
};

struct MatchState {
    const char* src_init;
    const char* src_end;
    lua_State* L;
    int level;
    std::uint64_t steps;
    Capture capture[LUA_MAXCAPTURES];
};

unsigned char uchar(char c) {
    return static_cast<unsigned char>(c);
}

void flush_steps(MatchState* ms) {
    const std::uint64_t steps = ms->steps;
    ms->steps = 0;
    charge_lua_budget(ms->L, steps);
}

void step(MatchState* ms, std::uint64_t count = 1) {
    ms->steps += count;
    if (ms->steps >= kStepBatch)
        flush_steps(ms);
}

int check_capture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

int capture_to_close(MatchState* ms) {
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCaptureUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

const char* class_end(MatchState* ms, const char* p) {
    switch (*p++) {
        case kEscape:
            if (*p == '\0')
                luaL_error(ms->L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^')
                p++;
            do {
                if (*p == '\0')
                    luaL_error(ms->L, "malformed pattern (missing ']')");
                if (*(p++) == kEscape && *p != '\0')
                    p++;
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

bool match_class(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
        case 'a':
            res = std::isalpha(c) != 0;
            break;
        case 'c':
            res = std::iscntrl(c) != 0;
            break;
        case 'd':
            res = std::isdigit(c) != 0;
            break;
        case 'l':
            res = std::islower(c) != 0;
            break;
        case 'p':
            res = std::ispunct(c) != 0;
            break;
        case 's':
            res = std::isspace(c) != 0;
            break;
        case 'u':
            res = std::isupper(c) != 0;
            break;
        case 'w':
            res = std::isalnum(c) != 0;
            break;
        case 'x':
            res = std::isxdigit(c) != 0;
            break;
        case 'z':
            res = c == 0;
            break;
        default:
            return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

bool match_bracket_class(int c, const char* p, const char* ec) {
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (match_class(c, uchar(*p)))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (uchar(*(p - 2)) <= c && c <= uchar(*p))
                return sig;
        } else if (uchar(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool single_match(int c, const char* p, const char* ep) {
    switch (*p) {
        case '.':
            return true;
        case kEscape:
            return match_class(c, uchar(*(p + 1)));
        case '[':
            return match_bracket_class(c, p, ep - 1);
        default:
            return uchar(*p) == c;
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

const char* match_balance(MatchState* ms, const char* s, const char* p) {
    if (*p == '\0' || *(p + 1) == '\0')
        luaL_error(ms->L, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    const char b = *p;
    const char e = *(p + 1);
    int cont = 1;
    const char* start = s;
    while (++s < ms->src_end) {
        if (*s == e) {
            if (--cont == 0) {
                step(ms, static_cast<std::uint64_t>(s - start));
                return s + 1;
            }
        } else if (*s == b) {
            cont++;
        }
    }
    step(ms, static_cast<std::uint64_t>(s - start));
    return nullptr;
}

const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (s + i < ms->src_end && single_match(uchar(*(s + i)), p, ep))
        i++;
    step(ms, static_cast<std::uint64_t>(i));
    while (i >= 0) {
        if (const char* res = match(ms, s + i, ep + 1))
            return res;
        i--;
    }
    return nullptr;
}

const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* res = match(ms, s, ep + 1))
            return res;
        if (s < ms->src_end && single_match(uchar(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

const char* start_capture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
    const int level = ms->level;
    if (level >= LUA_MAXCAPTURES)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    if (res == nullptr)
        ms->level--;
    return res;
}

const char* end_capture(MatchState* ms, const char* s, const char* p) {
    const int l = capture_to_close(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (res == nullptr)
        ms->capture[l].len = kCaptureUnfinished;
    return res;
}

const char* match_capture(MatchState* ms, const char* s, int l) {
    l = check_capture(ms, l);
    // A position capture matches no text, as in the interpreter's own matcher.
    if (ms->capture[l].len == kCapturePosition)
        return nullptr;
    const auto len = static_cast<std::size_t>(ms->capture[l].len);
    step(ms, len / 16);
    if (static_cast<std::size_t>(ms->src_end - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// One matching attempt of pattern `p` at `s`: the end of the match, or null.
const char* match(MatchState* ms, const char* s, const char* p) {
    for (;;) {
        step(ms);
        switch (*p) {
            case '(':
                if (*(p + 1) == ')')
                    return start_capture(ms, s, p + 2, kCapturePosition);
                return start_capture(ms, s, p + 1, kCaptureUnfinished);
            case ')':
                return end_capture(ms, s, p + 1);
            case kEscape:
                if (*(p + 1) == 'b') {
                    s = match_balance(ms, s, p + 2);
                    if (s == nullptr)
                        return nullptr;
                    p += 4;
                    continue;
                }
                if (*(p + 1) == 'f') {
                    p += 2;
                    if (*p != '[')
                        luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = class_end(ms, p);
                    const char previous = s == ms->src_init ? '\0' : *(s - 1);
                    if (match_bracket_class(uchar(previous), p, ep - 1) || !match_bracket_class(uchar(*s), p, ep - 1))
                        return nullptr;
                    p = ep;
                    continue;
                }
                if (std::isdigit(uchar(*(p + 1)))) {
                    s = match_capture(ms, s, uchar(*(p + 1)));
                    if (s == nullptr)
                        return nullptr;
                    p += 2;
                    continue;
                }
                break;
            case '\0':
                return s;
            case '$':
                if (*(p + 1) == '\0')
                    return s == ms->src_end ? s : nullptr;
                break;
            default:
                break;
        }
        const char* ep = class_end(ms, p);
        const bool m = s < ms->src_end && single_match(uchar(*s), p, ep);
        switch (*ep) {
            case '?': {
                if (m) {
                    if (const char* res = match(ms, s + 1, ep + 1))
                        return res;
                }
                p = ep + 1;
                continue;
            }
            case '*':
                return max_expand(ms, s, p, ep);
            case '+':
                return m ? max_expand(ms, s + 1, p, ep) : nullptr;
            case '-':
                return min_expand(ms, s, p, ep);
            default:
                if (!m)
                    return nullptr;
                s++;
                p = ep;
        }
    }
}

void push_one_capture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const std::ptrdiff_t l = ms->capture[i].len;
    if (l == kCaptureUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapturePosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->src_init + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(l));
}

int push_captures(MatchState* ms, const char* s, const char* e) {
    const int levels = (ms->level == 0 && s != nullptr) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        push_one_capture(ms, i, s, e);
    return levels;
}

std::ptrdiff_t relative_position(lua_Integer pos, std::size_t len) {
    if (pos < 0)
        pos += static_cast<lua_Integer>(len) + 1;
    return pos >= 0 ? static_cast<std::ptrdiff_t>(pos) : 0;
}

const char* pattern_argument(lua_State* L, std::size_t* size) {
    const char* p = luaL_checklstring(L, 2, size);
    if (*size > kMaxLuaPatternBytes)
        luaL_argerror(L, 2, "pattern too long");
    return p;
}

void start_state(MatchState* ms, lua_State* L, const char* s, std::size_t size) {
    ms->L = L;
    ms->src_init = s;
    ms->src_end = s + size;
    ms->level = 0;
    ms->steps = 0;
}

// Plain search; each place where the first byte matches costs steps by the length compared.
const char* find_plain(MatchState* ms, const char* s1, std::size_t l1, const char* s2, std::size_t l2) {
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    const std::uint64_t cost = 1 + l2 / 64;
    l2--;
    l1 -= l2;
    while (l1 > 0) {
        const auto* found = static_cast<const char*>(std::memchr(s1, *s2, l1));
        if (found == nullptr)
            return nullptr;
        step(ms, cost);
        found++;
        if (std::memcmp(found, s2 + 1, l2) == 0)
            return found - 1;
        l1 -= static_cast<std::size_t>(found - s1);
        s1 = found;
    }
    return nullptr;
}

int find_aux(lua_State* L, bool find) {
    std::size_t l1 = 0;
    std::size_t l2 = 0;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = pattern_argument(L, &l2);
    std::ptrdiff_t init = relative_position(luaL_optinteger(L, 3, 1), l1) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > l1)
        init = static_cast<std::ptrdiff_t>(l1);
    MatchState ms;
    start_state(&ms, L, s, l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        const char* s2 = find_plain(&ms, s + init, l1 - static_cast<std::size_t>(init), p, l2);
        flush_steps(&ms);
        if (s2 != nullptr) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + static_cast<std::ptrdiff_t>(l2)));
            return 2;
        }
    } else {
        const bool anchor = *p == '^';
        if (anchor)
            p++;
        const char* s1 = s + init;
        do {
            ms.level = 0;
            if (const char* res = match(&ms, s1, p)) {
                flush_steps(&ms);
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, res - s);
                    return push_captures(&ms, nullptr, nullptr) + 2;
                }
                return push_captures(&ms, s1, res);
            }
        } while (s1++ < ms.src_end && !anchor);
        flush_steps(&ms);
    }
    lua_pushnil(L);
    return 1;
}

int str_find(lua_State* L) {
    return find_aux(L, true);
}

int str_match(lua_State* L) {
    return find_aux(L, false);
}

int gmatch_step(lua_State* L) {
    std::size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    start_state(&ms, L, s, ls);
    for (const char* src = s + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.src_end;
         src++) {
        ms.level = 0;
        if (const char* e = match(&ms, src, p)) {
            flush_steps(&ms);
            lua_Integer next = e - s;
            if (e == src)
                next++;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return push_captures(&ms, src, e);
        }
    }
    flush_steps(&ms);
    return 0;
}

int str_gmatch(lua_State* L) {
    std::size_t size = 0;
    luaL_checkstring(L, 1);
    pattern_argument(L, &size);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatch_step, 3);
    return 1;
}

void add_string(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    std::size_t l = 0;
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (std::size_t i = 0; i < l; i++) {
        if (news[i] != kEscape) {
            luaL_addchar(b, news[i]);
            continue;
        }
        i++;
        if (!std::isdigit(uchar(news[i]))) {
            luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        } else {
            push_one_capture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void add_value(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            add_string(ms, b, s, e);
            return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int n = push_captures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        case LUA_TTABLE:
            push_one_capture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
        default:
            break;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int str_gsub(lua_State* L) {
    std::size_t srcl = 0;
    std::size_t patternl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = pattern_argument(L, &patternl);
    const int tr = lua_type(L, 3);
    const auto max_s = static_cast<int>(luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1));
    const bool anchor = *p == '^';
    if (anchor)
        p++;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    start_state(&ms, L, src, srcl);
    int n = 0;
    while (n < max_s) {
        ms.level = 0;
        const char* e = match(&ms, src, p);
        if (e != nullptr) {
            n++;
            add_value(&ms, &b, src, e);
        }
        if (e != nullptr && e > src)
            src = e;
        else if (src < ms.src_end)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    flush_steps(&ms);
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.src_end - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void install_lua_pattern_functions(lua_State* state) {
    const luaL_Reg functions[] = {
        {"find", str_find}, {"match", str_match}, {"gmatch", str_gmatch}, {"gfind", str_gmatch}, {"gsub", str_gsub}};
    for (const luaL_Reg& function : functions) {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, -2, function.name);
    }
}

}  // namespace kelvane_game_assets::lua_script
