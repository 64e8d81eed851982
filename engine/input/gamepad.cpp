#include "engine/input/gamepad.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::input";

std::string entity_text(Entity e) {
    return fmt::format("{}", e);
}
}  // namespace

void gamepad_connection_system(Commands commands, Query<Entity> entities,
                               MessageReader<GamepadConnectionEvent> connections) {
    for (const GamepadConnectionEvent& event : connections.read()) {
        if (!entities.contains(event.gamepad)) {
            log::warn(kTarget, "gamepad connection change for an entity that does not exist",
                      {{"gamepad", entity_text(event.gamepad)}});
            continue;
        }
        if (event.connection == GamepadConnection::Connected) {
            Gamepad pad;
            pad.name = event.name;
            pad.vendor_id = event.vendor_id;
            pad.product_id = event.product_id;
            commands.entity(event.gamepad).insert(std::move(pad));
            log::info(kTarget, "gamepad connected", {{"gamepad", entity_text(event.gamepad)}, {"name", event.name}});
        } else {
            commands.entity(event.gamepad).remove<Gamepad>();
            log::info(kTarget, "gamepad disconnected", {{"gamepad", entity_text(event.gamepad)}});
        }
    }
}

void gamepad_event_system(Query<Mut<Gamepad>> gamepads, MessageReader<RawGamepadButtonChangedEvent> buttons,
                          MessageReader<RawGamepadAxisChangedEvent> axes) {
    for (Mut<Gamepad> pad : gamepads)
        pad.bypass_change_detection().digital.clear();

    for (const RawGamepadButtonChangedEvent& event : buttons.read()) {
        auto index = static_cast<std::size_t>(event.button);
        if (index >= kGamepadButtonCount || std::isnan(event.value)) {
            log::warn(kTarget, "gamepad button change refused",
                      {{"gamepad", entity_text(event.gamepad)}, {"button", index}, {"value", event.value}});
            continue;
        }
        auto pad = gamepads.get(event.gamepad);
        if (!pad)
            continue;
        Gamepad& g = pad->write();
        float value = std::clamp(event.value, 0.0f, 1.0f);
        g.analog[index] = value;
        if (value >= kGamepadPressThreshold)
            g.digital.press(event.button);
        else if (value <= kGamepadReleaseThreshold)
            g.digital.release(event.button);
    }

    for (const RawGamepadAxisChangedEvent& event : axes.read()) {
        auto index = static_cast<std::size_t>(event.axis);
        if (index >= kGamepadAxisCount || std::isnan(event.value)) {
            log::warn(kTarget, "gamepad axis change refused",
                      {{"gamepad", entity_text(event.gamepad)}, {"axis", index}, {"value", event.value}});
            continue;
        }
        auto pad = gamepads.get(event.gamepad);
        if (!pad)
            continue;
        pad->write().axes[index] = std::clamp(event.value, -1.0f, 1.0f);
    }
}

}  // namespace engine
