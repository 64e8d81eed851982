// The quoted, escaped form of a text inside diagnostic descriptions of the program's records and errors.
#pragma once

#include <string>
#include <string_view>

namespace kelvane_game_assets::diagnostics {

// The text in double quotes, with backslash, quote, tab, carriage return, line feed and NUL escaped and other
// control characters written as \u{XX}.
std::string quoted_debug_text(std::string_view text);

}  // namespace kelvane_game_assets::diagnostics
