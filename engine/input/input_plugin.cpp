#include "engine/input/input_plugin.hpp"

#include "engine/input/gamepad.hpp"
#include "engine/input/keyboard.hpp"
#include "engine/input/mouse.hpp"

namespace engine {

void register_input_messages(App& app) {
    app.add_message<KeyboardInput>()
        .add_message<TextInput>()
        .add_message<MouseButtonInput>()
        .add_message<MouseMotion>()
        .add_message<MouseWheel>()
        .add_message<GamepadConnectionEvent>()
        .add_message<RawGamepadButtonChangedEvent>()
        .add_message<RawGamepadAxisChangedEvent>();
}

void InputPlugin::build(App& app) {
    register_input_messages(app);
    app.init_resource<ButtonInput<KeyCode>>().init_resource<ButtonInput<MouseButton>>();
    app.add_systems(PreUpdate, systems(keyboard_input_system, mouse_button_input_system,
                                       systems(gamepad_connection_system, gamepad_event_system).chain())
                                   .in_set(InputSystems{}));
}

}  // namespace engine
