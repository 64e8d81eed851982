#include "engine/input/mouse.hpp"

namespace engine {

void mouse_button_input_system(ResMut<ButtonInput<MouseButton>> buttons, MessageReader<MouseButtonInput> messages) {
    buttons.bypass_change_detection().clear();
    for (const MouseButtonInput& message : messages.read()) {
        if (message.state == ButtonState::Pressed)
            buttons.write().press(message.button);
        else
            buttons.write().release(message.button);
    }
}

}  // namespace engine
