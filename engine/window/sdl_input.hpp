// How the windowing backend names SDL's keys and mouse buttons in the engine's input terms.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/keyboard.hpp"
#include "engine/input/mouse.hpp"

namespace engine::sdl {

// The key at an SDL scancode's position; Unidentified for positions without a KeyCode.
KeyCode key_code_from_scancode(int scancode);

// The text an SDL key symbol stands for under the current layout, in UTF-8; empty for keys that type nothing.
std::string logical_key_text(std::int32_t keycode);

// SDL's button number (1 left, 2 middle, 3 right, 4 and 5 the side buttons, more for other buttons).
MouseButton mouse_button_from_sdl(std::uint8_t button);

}  // namespace engine::sdl
