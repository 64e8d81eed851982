// Rewrites Lua 5.0 prototypes as Lua 5.1 prototypes with the same behaviour. Most instructions map one to one with
// a new opcode number and operand layout; register-or-constant operands move from the 5.0 split at 250 to the 5.1
// constant bit, NEWTABLE sizes change encoding, TEST becomes TEST or TESTSET, the numeric for loop gets its 5.1
// FORPREP, and the 5.0 instructions without a 5.1 counterpart (TFORPREP, TFORLOOP with its variables from the
// third register on, SETLIST blocks of 32, constants past 255 in operands) become short instruction sequences that
// use scratch registers above the function's own. Jumps, line information and local-variable ranges follow the
// moved instructions. The result still has to pass the verifier.
//
// A 5.0 generic for may iterate a table directly, which 5.1 cannot: the translated loop start calls the global
// `kLua50ForIteratorGlobal` with the generator and state and continues with the two values it returns. The
// sandbox state installs that function (a table gives the interpreter's own `next` and the table, anything else
// comes back unchanged), so translated 5.0 chunks run only in sandbox states. No identifier can spell the name, so
// no script replaces it by accident; one that does so on purpose only breaks its own loops, since the loop's call
// checks at run time what it calls.
#pragma once

#include <cstdint>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/lua_script/lua_chunk_types.hpp"

namespace kelvane_game_assets::lua_script {

// Translates `main` and its nested prototypes in place. Pure; any thread.
tl::expected<void, LuaChunkError> translate_lua50_prototype(LuaPrototype& main);

// Lowers NEWTABLE size hints of Lua 5.1 code above `kMaxTableSizeHint` to that bound; the hints only
// preallocate, so a hostile chunk cannot ask the interpreter for a huge table up front.
void bound_lua51_table_size_hints(LuaPrototype& main);

inline constexpr std::uint64_t kMaxTableSizeHint = std::uint64_t{1} << 20;

inline constexpr std::string_view kLua50ForIteratorGlobal = "(for iterator)";

}  // namespace kelvane_game_assets::lua_script
