#include "engine/window/sdl_input.hpp"

#include <SDL.h>

namespace engine::sdl {

namespace {
KeyCode offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}
}  // namespace

KeyCode key_code_from_scancode(int scancode) {
    // SDL numbers letters, digits (1 to 9, then 0), F keys and the keypad digits in runs.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return offset(KeyCode::KeyA, scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return offset(KeyCode::Digit1, scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return offset(KeyCode::F1, scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return offset(KeyCode::F13, scancode - SDL_SCANCODE_F13);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return offset(KeyCode::Numpad1, scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
        case SDL_SCANCODE_0:
            return KeyCode::Digit0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Numpad0;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Enter;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equal;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::BracketLeft;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::BracketRight;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::Backquote;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDL_SCANCODE_PRINTSCREEN:
            return KeyCode::PrintScreen;
        case SDL_SCANCODE_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDL_SCANCODE_PAUSE:
            return KeyCode::Pause;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::ArrowRight;
        case SDL_SCANCODE_LEFT:
            return KeyCode::ArrowLeft;
        case SDL_SCANCODE_DOWN:
            return KeyCode::ArrowDown;
        case SDL_SCANCODE_UP:
            return KeyCode::ArrowUp;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return KeyCode::NumLock;
        case SDL_SCANCODE_KP_DIVIDE:
            return KeyCode::NumpadDivide;
        case SDL_SCANCODE_KP_MULTIPLY:
            return KeyCode::NumpadMultiply;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::NumpadSubtract;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::NumpadAdd;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::NumpadEnter;
        case SDL_SCANCODE_KP_PERIOD:
            return KeyCode::NumpadDecimal;
        case SDL_SCANCODE_KP_EQUALS:
            return KeyCode::NumpadEqual;
        case SDL_SCANCODE_KP_COMMA:
            return KeyCode::NumpadComma;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return KeyCode::IntlBackslash;
        case SDL_SCANCODE_APPLICATION:
            return KeyCode::ContextMenu;
        case SDL_SCANCODE_HELP:
            return KeyCode::Help;
        case SDL_SCANCODE_MUTE:
            return KeyCode::AudioVolumeMute;
        case SDL_SCANCODE_VOLUMEUP:
            return KeyCode::AudioVolumeUp;
        case SDL_SCANCODE_VOLUMEDOWN:
            return KeyCode::AudioVolumeDown;
        case SDL_SCANCODE_INTERNATIONAL1:
            return KeyCode::IntlRo;
        case SDL_SCANCODE_INTERNATIONAL2:
            return KeyCode::KanaMode;
        case SDL_SCANCODE_INTERNATIONAL3:
            return KeyCode::IntlYen;
        case SDL_SCANCODE_INTERNATIONAL4:
            return KeyCode::Convert;
        case SDL_SCANCODE_INTERNATIONAL5:
            return KeyCode::NonConvert;
        case SDL_SCANCODE_LANG1:
            return KeyCode::Lang1;
        case SDL_SCANCODE_LANG2:
            return KeyCode::Lang2;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::ControlLeft;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::ShiftLeft;
        case SDL_SCANCODE_LALT:
            return KeyCode::AltLeft;
        case SDL_SCANCODE_LGUI:
            return KeyCode::SuperLeft;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::ControlRight;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::ShiftRight;
        case SDL_SCANCODE_RALT:
            return KeyCode::AltRight;
        case SDL_SCANCODE_RGUI:
            return KeyCode::SuperRight;
        case SDL_SCANCODE_AUDIONEXT:
            return KeyCode::MediaTrackNext;
        case SDL_SCANCODE_AUDIOPREV:
            return KeyCode::MediaTrackPrevious;
        case SDL_SCANCODE_AUDIOSTOP:
            return KeyCode::MediaStop;
        case SDL_SCANCODE_AUDIOPLAY:
            return KeyCode::MediaPlayPause;
        default:
            return KeyCode::Unidentified;
    }
}

std::string logical_key_text(std::int32_t keycode) {
    // Key symbols of keys that type a character are that character's code point; the others carry the
    // scancode mask.
    if (keycode < 0x20 || keycode == 0x7F || (keycode & SDLK_SCANCODE_MASK) != 0)
        return {};
    auto c = static_cast<std::uint32_t>(keycode);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

MouseButton mouse_button_from_sdl(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::left();
        case SDL_BUTTON_MIDDLE:
            return MouseButton::middle();
        case SDL_BUTTON_RIGHT:
            return MouseButton::right();
        case SDL_BUTTON_X1:
            return MouseButton::back();
        case SDL_BUTTON_X2:
            return MouseButton::forward();
        default:
            return MouseButton::other_button(button);
    }
}

}  // namespace engine::sdl
