#include "engine/input/keyboard.hpp"

namespace engine {

void keyboard_input_system(ResMut<ButtonInput<KeyCode>> keys, MessageReader<KeyboardInput> messages) {
    // Clearing alone must not mark the state changed, or every frame would look like new input.
    keys.bypass_change_detection().clear();
    for (const KeyboardInput& message : messages.read()) {
        if (message.state == ButtonState::Pressed)
            keys.write().press(message.key_code);
        else
            keys.write().release(message.key_code);
    }
}

}  // namespace engine
