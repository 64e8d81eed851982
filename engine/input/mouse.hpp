// Mouse input: buttons, raw motion and the wheel, as the windowing backend (or a test) writes them, and the
// system that turns button messages into the held-button state. The cursor's position belongs to the window.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/input/button_input.hpp"

namespace engine {

struct MouseButton {
    enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
    Kind kind = Kind::Left;
    // The device's own button number, for Other.
    std::uint16_t other = 0;

    static constexpr MouseButton left() { return {Kind::Left, 0}; }
    static constexpr MouseButton right() { return {Kind::Right, 0}; }
    static constexpr MouseButton middle() { return {Kind::Middle, 0}; }
    static constexpr MouseButton back() { return {Kind::Back, 0}; }
    static constexpr MouseButton forward() { return {Kind::Forward, 0}; }
    static constexpr MouseButton other_button(std::uint16_t number) { return {Kind::Other, number}; }

    friend constexpr bool operator==(const MouseButton&, const MouseButton&) = default;
};

struct MouseButtonInput {
    MouseButton button;
    ButtonState state = ButtonState::Pressed;
    Entity window = Entity::placeholder();
};

// Movement of the mouse since the previous message, also while the cursor is locked (when the cursor does not
// move and no CursorMoved is written).
struct MouseMotion {
    glm::vec2 delta{0.0f};
};

// Wheel movement in lines (notches of a wheel) or in pixels (touch pads that scroll smoothly).
enum class MouseScrollUnit : std::uint8_t { Line, Pixel };

// A wheel turned: positive y scrolls up (away from the user), positive x scrolls right.
struct MouseWheel {
    MouseScrollUnit unit = MouseScrollUnit::Line;
    float x = 0.0f;
    float y = 0.0f;
    Entity window = Entity::placeholder();
};

// Forgets the previous frame's presses and releases, then applies the button messages not yet seen.
void mouse_button_input_system(ResMut<ButtonInput<MouseButton>> buttons, MessageReader<MouseButtonInput> messages);

}  // namespace engine
