// The one-screen application shown when a normal run cannot use the classic archives: it tells the player where
// the executable belongs and which archives it needs, followed by the details of the failure.
#pragma once

#include <string>
#include <string_view>

#include "engine/app/app.hpp"

namespace kelvane_game::missing_game_content_screen {

inline constexpr std::string_view kMissingContentWindowTitle = "Kelvane \u2014 game files unavailable";

// The screen's text: the fixed paragraphs, the three required archive names, then the failure's text.
std::string missing_game_content_message(std::string_view failure_text);

// Adds the screen to `app`: the default plugins with the screen's window, the clear colour, a 2D camera and the
// message as one text node.
void build_missing_game_content_app(engine::App& app, std::string_view failure_text);

// Builds the screen in a new application and runs it until its window is closed.
void run_missing_game_content_app(std::string_view failure_text);

}  // namespace kelvane_game::missing_game_content_screen
