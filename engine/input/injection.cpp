#include "engine/input/injection.hpp"

namespace engine {

namespace {
ButtonState state_of(bool pressed) {
    return pressed ? ButtonState::Pressed : ButtonState::Released;
}
}  // namespace

bool inject_key(World& world, KeyCode key, bool pressed, Entity window) {
    return world.write_message(KeyboardInput{key, {}, state_of(pressed), false, window});
}

bool inject_text(World& world, std::string text, Entity window) {
    return world.write_message(TextInput{window, std::move(text)});
}

bool inject_mouse_button(World& world, MouseButton button, bool pressed, Entity window) {
    return world.write_message(MouseButtonInput{button, state_of(pressed), window});
}

bool inject_mouse_motion(World& world, glm::vec2 delta) {
    return world.write_message(MouseMotion{delta});
}

bool inject_mouse_wheel(World& world, MouseScrollUnit unit, glm::vec2 amount, Entity window) {
    return world.write_message(MouseWheel{unit, amount.x, amount.y, window});
}

Entity inject_gamepad_connected(World& world, std::string name) {
    Entity pad = world.spawn();
    world.write_message(GamepadConnectionEvent{pad, GamepadConnection::Connected, std::move(name), {}, {}});
    return pad;
}

bool inject_gamepad_disconnected(World& world, Entity gamepad) {
    return world.write_message(GamepadConnectionEvent{gamepad, GamepadConnection::Disconnected, {}, {}, {}});
}

bool inject_gamepad_button(World& world, Entity gamepad, GamepadButton button, float value) {
    return world.write_message(RawGamepadButtonChangedEvent{gamepad, button, value});
}

bool inject_gamepad_axis(World& world, Entity gamepad, GamepadAxis axis, float value) {
    return world.write_message(RawGamepadAxisChangedEvent{gamepad, axis, value});
}

}  // namespace engine
