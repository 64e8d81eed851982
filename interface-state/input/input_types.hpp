// How the rest of the game sees its input devices: named game actions and the requests for them. Written by the
// game input systems once per frame; read by the camera, the shell, the interface and the simulation time.
#pragma once

#include <cstdint>
#include <variant>

#include "engine/ecs/entity.hpp"

namespace kelvane_interface_state::input {

// Stored in one byte; the numbers are those of the binding list and of the stored options.
enum class GameAction : std::uint8_t {
    NavigateUp = 0,
    NavigateDown = 1,
    NavigateLeft = 2,
    NavigateRight = 3,
    Confirm = 4,
    Cancel = 5,
    Pause = 6,
    OpenMenu = 7,
    Undo = 8,
    Redo = 9,
    RotateLeft = 10,
    RotateRight = 11,
    ZoomIn = 12,
    ZoomOut = 13,
    PrimaryPointer = 14,
    SecondaryPointer = 15,
    UseObject = 16,
    OverheadView = 17,
    OverviewMap = 18,
    DecreaseBrushSize = 19,
    IncreaseBrushSize = 20,
    RotateObjectLeft = 21,
    RotateObjectRight = 22,
};

struct KeyboardMouseDevice {
    friend bool operator==(const KeyboardMouseDevice&, const KeyboardMouseDevice&) = default;
};
struct GamepadDevice {
    engine::Entity gamepad;
    friend bool operator==(const GamepadDevice&, const GamepadDevice&) = default;
};
// Which device produced an input.
using InputDevice = std::variant<KeyboardMouseDevice, GamepadDevice>;

// One press of a binding of one action (or one step of a held gamepad navigation direction).
struct ActionRequest {
    InputDevice device;
    GameAction action = GameAction::NavigateUp;
};

}  // namespace kelvane_interface_state::input
