// Keyboard input: physical key codes, the key messages the windowing backend (or a test) writes, committed text,
// and the system that turns key messages into the held-key state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ecs/ecs.hpp"
#include "engine/input/button_input.hpp"

namespace engine {

// A key by its position on the keyboard, whatever the layout: KeyW is the key where a US layout has W.
enum class KeyCode : std::uint16_t {
    Unidentified,
    // writing system keys
    Backquote,
    Backslash,
    BracketLeft,
    BracketRight,
    Comma,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Equal,
    IntlBackslash,
    IntlRo,
    IntlYen,
    KeyA,
    KeyB,
    KeyC,
    KeyD,
    KeyE,
    KeyF,
    KeyG,
    KeyH,
    KeyI,
    KeyJ,
    KeyK,
    KeyL,
    KeyM,
    KeyN,
    KeyO,
    KeyP,
    KeyQ,
    KeyR,
    KeyS,
    KeyT,
    KeyU,
    KeyV,
    KeyW,
    KeyX,
    KeyY,
    KeyZ,
    Minus,
    Period,
    Quote,
    Semicolon,
    Slash,
    // functional keys
    AltLeft,
    AltRight,
    Backspace,
    CapsLock,
    ContextMenu,
    ControlLeft,
    ControlRight,
    Enter,
    SuperLeft,
    SuperRight,
    ShiftLeft,
    ShiftRight,
    Space,
    Tab,
    Convert,
    KanaMode,
    Lang1,
    Lang2,
    NonConvert,
    // control pad
    Delete,
    End,
    Help,
    Home,
    Insert,
    PageDown,
    PageUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    // numeric pad
    NumLock,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadAdd,
    NumpadComma,
    NumpadDecimal,
    NumpadDivide,
    NumpadEnter,
    NumpadEqual,
    NumpadMultiply,
    NumpadSubtract,
    // function section
    Escape,
    PrintScreen,
    ScrollLock,
    Pause,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    // media keys
    AudioVolumeDown,
    AudioVolumeMute,
    AudioVolumeUp,
    MediaPlayPause,
    MediaStop,
    MediaTrackNext,
    MediaTrackPrevious,
};

// A key went down or up in a window. Repeats of a held key arrive as further presses with `repeat` set.
struct KeyboardInput {
    KeyCode key_code = KeyCode::Unidentified;
    // What the key means under the current layout, as text ("a", "é", "1"); empty for keys that type nothing
    // (arrows, modifiers, function keys).
    std::string logical_key;
    ButtonState state = ButtonState::Pressed;
    bool repeat = false;
    // The window that had keyboard focus; a placeholder when none.
    Entity window = Entity::placeholder();
};

// Text committed by typing or by an input method, in UTF-8.
struct TextInput {
    Entity window = Entity::placeholder();
    std::string text;
};

// Forgets the previous frame's presses and releases, then applies the key messages not yet seen.
void keyboard_input_system(ResMut<ButtonInput<KeyCode>> keys, MessageReader<KeyboardInput> messages);

}  // namespace engine
