// Gamepads: each connected pad is an entity with a Gamepad component that holds its buttons and axes. The gamepad
// backend (or a test) writes connection and raw change messages; the input systems apply them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/input/button_input.hpp"

namespace engine {

// Buttons by position: South is the lower face button, LeftTrigger the left shoulder button, LeftTrigger2 the
// left analogue trigger.
enum class GamepadButton : std::uint8_t {
    South,
    East,
    North,
    West,
    LeftTrigger,
    LeftTrigger2,
    RightTrigger,
    RightTrigger2,
    Select,
    Start,
    Mode,
    LeftThumb,
    RightThumb,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};
inline constexpr std::size_t kGamepadButtonCount = 17;

// Stick axes from -1 to 1; positive x is right, positive y is up.
enum class GamepadAxis : std::uint8_t { LeftStickX, LeftStickY, RightStickX, RightStickY };
inline constexpr std::size_t kGamepadAxisCount = 4;

// An analogue button counts as pressed from this value on, and as released again at or below the release value.
inline constexpr float kGamepadPressThreshold = 0.75f;
inline constexpr float kGamepadReleaseThreshold = 0.65f;

struct Gamepad {
    std::string name;
    std::optional<std::uint16_t> vendor_id;
    std::optional<std::uint16_t> product_id;
    ButtonInput<GamepadButton> digital;
    // Each button's value from 0 (up) to 1 (fully down); digital buttons are 0 or 1.
    std::array<float, kGamepadButtonCount> analog{};
    std::array<float, kGamepadAxisCount> axes{};

    bool pressed(GamepadButton button) const { return digital.pressed(button); }
    bool just_pressed(GamepadButton button) const { return digital.just_pressed(button); }
    bool just_released(GamepadButton button) const { return digital.just_released(button); }
    float button_value(GamepadButton button) const { return analog[static_cast<std::size_t>(button)]; }
    float axis(GamepadAxis axis) const { return axes[static_cast<std::size_t>(axis)]; }
    glm::vec2 left_stick() const { return {axis(GamepadAxis::LeftStickX), axis(GamepadAxis::LeftStickY)}; }
    glm::vec2 right_stick() const { return {axis(GamepadAxis::RightStickX), axis(GamepadAxis::RightStickY)}; }
};

enum class GamepadConnection : std::uint8_t { Connected, Disconnected };

// A pad was connected to the entity `gamepad` (which then gets a Gamepad component) or disconnected from it (the
// component is removed; the entity stays).
struct GamepadConnectionEvent {
    Entity gamepad = Entity::placeholder();
    GamepadConnection connection = GamepadConnection::Connected;
    std::string name;
    std::optional<std::uint16_t> vendor_id;
    std::optional<std::uint16_t> product_id;
};

// A button's value as the device reports it, from 0 to 1.
struct RawGamepadButtonChangedEvent {
    Entity gamepad = Entity::placeholder();
    GamepadButton button = GamepadButton::South;
    float value = 0.0f;
};

// An axis's value as the device reports it, from -1 to 1.
struct RawGamepadAxisChangedEvent {
    Entity gamepad = Entity::placeholder();
    GamepadAxis axis = GamepadAxis::LeftStickX;
    float value = 0.0f;
};

// Adds the Gamepad component on connection and removes it on disconnection.
void gamepad_connection_system(Commands commands, Query<Entity> entities,
                               MessageReader<GamepadConnectionEvent> connections);

// Forgets each pad's previous presses and releases, then applies the raw button and axis messages: values are
// clamped to their range, a value that is not a number is refused (logged), and messages for entities without
// a Gamepad are dropped.
void gamepad_event_system(Query<Mut<Gamepad>> gamepads, MessageReader<RawGamepadButtonChangedEvent> buttons,
                          MessageReader<RawGamepadAxisChangedEvent> axes);

}  // namespace engine
