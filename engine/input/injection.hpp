// Input made up by tests and the verification harness. Each helper writes the message a device would produce, so
// injected input takes the same path as real input; write before the input systems run (between updates).
#pragma once

#include <string>

#include "engine/ecs/ecs.hpp"
#include "engine/input/gamepad.hpp"
#include "engine/input/keyboard.hpp"
#include "engine/input/mouse.hpp"

namespace engine {

// Each returns false when the message type is not registered (no InputPlugin).
bool inject_key(World& world, KeyCode key, bool pressed, Entity window = Entity::placeholder());
bool inject_text(World& world, std::string text, Entity window = Entity::placeholder());
bool inject_mouse_button(World& world, MouseButton button, bool pressed, Entity window = Entity::placeholder());
bool inject_mouse_motion(World& world, glm::vec2 delta);
bool inject_mouse_wheel(World& world, MouseScrollUnit unit, glm::vec2 amount, Entity window = Entity::placeholder());

// Spawns an entity for a pad and connects it; the Gamepad component appears at the next input update.
Entity inject_gamepad_connected(World& world, std::string name);
bool inject_gamepad_disconnected(World& world, Entity gamepad);
bool inject_gamepad_button(World& world, Entity gamepad, GamepadButton button, float value);
bool inject_gamepad_axis(World& world, Entity gamepad, GamepadAxis axis, float value);

}  // namespace engine
