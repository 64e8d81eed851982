// The string library's pattern functions (find, match, gmatch and its old name gfind, gsub) for sandbox states,
// with the interpreter's pattern semantics but bounded work: patterns longer than `kMaxLuaPatternBytes` are
// refused, and every matching step counts against the running call's instruction budget, so a pattern that
// backtracks exponentially ends with the budget error instead of freezing the game.
#pragma once

#include <cstddef>

struct lua_State;

namespace kelvane_game_assets::lua_script {

// Patterns longer than this are refused: the matcher recurses once per pattern item.
inline constexpr std::size_t kMaxLuaPatternBytes = 2048;

// Sets find, match, gmatch, gfind and gsub in the table on top of the stack. Raises on memory errors (call it
// protected).
void install_lua_pattern_functions(lua_State* state);

}  // namespace kelvane_game_assets::lua_script
