// Texts quoted for messages the way a program string literal is written: in double quotes, with backslashes,
// quotes and control characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace kelvane_game_assets::ui_document::source {

// "\\", "\"", "\n", "\r", "\t" and "\0" by name, other control characters as "\u{hex}"; everything else as is.
std::string quote_program_string(std::string_view text);

}  // namespace kelvane_game_assets::ui_document::source
