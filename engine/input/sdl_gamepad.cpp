#include "engine/input/sdl_gamepad.hpp"

#include <array>
#include <optional>
#include <span>
#include <unordered_map>

#include <SDL.h>

#include "engine/input/gamepad.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/input/sdl_subsystem.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::input";

struct GamepadBackendSystems {};

// The open controllers by SDL instance id; main thread only.
struct SdlGamepads {
    SdlSubsystem subsystem;
    struct Pad {
        SDL_GameController* controller = nullptr;
        Entity entity;
    };
    std::unordered_map<SDL_JoystickID, Pad> pads;

    explicit SdlGamepads(SdlSubsystem s) : subsystem(std::move(s)) {}
    SdlGamepads(SdlGamepads&& other) noexcept
        : subsystem(std::move(other.subsystem)), pads(std::exchange(other.pads, {})) {}
    ~SdlGamepads() {
        for (auto& [_, pad] : pads)
            SDL_GameControllerClose(pad.controller);
    }
};

std::optional<GamepadButton> button_of(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Mode;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftThumb;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightThumb;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftTrigger;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightTrigger;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;  // paddles, touch pad and extra buttons have no gamepad button
    }
}

std::optional<std::uint16_t> id_or_none(Uint16 id) {
    if (id == 0)
        return std::nullopt;
    return id;
}

float unit_value(Sint16 value) {
    return static_cast<float>(value) / 32767.0f;
}

void pump_sdl_gamepads(NonSendMut<SdlGamepads> sdl, Commands commands,
                       MessageWriter<GamepadConnectionEvent> connections,
                       MessageWriter<RawGamepadButtonChangedEvent> buttons,
                       MessageWriter<RawGamepadAxisChangedEvent> axes) {
    SdlGamepads& state = sdl.bypass_change_detection();
    // The windowing loop pumps the queue once per frame while video runs; without it the pads are pumped here.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_PumpEvents();

    std::array<SDL_Event, 64> events;
    for (;;) {
        int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_JOYAXISMOTION,
                               SDL_FINGERDOWN - 1);
        if (n <= 0)
            break;
        for (const SDL_Event& event : std::span(events.data(), static_cast<std::size_t>(n))) {
            switch (event.type) {
                case SDL_CONTROLLERDEVICEADDED: {
                    SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
                    if (!controller) {
                        log::warn(kTarget, "could not open gamepad",
                                  {{"device_index", event.cdevice.which}, {"error", SDL_GetError()}});
                        break;
                    }
                    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                    if (state.pads.count(id)) {
                        SDL_GameControllerClose(controller);  // opened before; this drops the extra reference
                        break;
                    }
                    Entity entity = commands.spawn().id();
                    state.pads.emplace(id, SdlGamepads::Pad{controller, entity});
                    const char* name = SDL_GameControllerName(controller);
                    connections.write(GamepadConnectionEvent{entity, GamepadConnection::Connected, name ? name : "",
                                                             id_or_none(SDL_GameControllerGetVendor(controller)),
                                                             id_or_none(SDL_GameControllerGetProduct(controller))});
                    break;
                }
                case SDL_CONTROLLERDEVICEREMOVED: {
                    auto it = state.pads.find(event.cdevice.which);
                    if (it == state.pads.end())
                        break;
                    SDL_GameControllerClose(it->second.controller);
                    connections.write(
                        GamepadConnectionEvent{it->second.entity, GamepadConnection::Disconnected, {}, {}, {}});
                    state.pads.erase(it);
                    break;
                }
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    auto it = state.pads.find(event.cbutton.which);
                    auto button = button_of(event.cbutton.button);
                    if (it == state.pads.end() || !button)
                        break;
                    buttons.write(RawGamepadButtonChangedEvent{it->second.entity, *button,
                                                               event.cbutton.state == SDL_PRESSED ? 1.0f : 0.0f});
                    break;
                }
                case SDL_CONTROLLERAXISMOTION: {
                    auto it = state.pads.find(event.caxis.which);
                    if (it == state.pads.end())
                        break;
                    Entity pad = it->second.entity;
                    float v = unit_value(event.caxis.value);
                    switch (event.caxis.axis) {
                        // SDL's stick y grows downwards; the gamepad's grows upwards.
                        case SDL_CONTROLLER_AXIS_LEFTX:
                            axes.write({pad, GamepadAxis::LeftStickX, v});
                            break;
                        case SDL_CONTROLLER_AXIS_LEFTY:
                            axes.write({pad, GamepadAxis::LeftStickY, -v});
                            break;
                        case SDL_CONTROLLER_AXIS_RIGHTX:
                            axes.write({pad, GamepadAxis::RightStickX, v});
                            break;
                        case SDL_CONTROLLER_AXIS_RIGHTY:
                            axes.write({pad, GamepadAxis::RightStickY, -v});
                            break;
                        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                            buttons.write({pad, GamepadButton::LeftTrigger2, v});
                            break;
                        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                            buttons.write({pad, GamepadButton::RightTrigger2, v});
                            break;
                        default:
                            break;
                    }
                    break;
                }
                default:
                    break;  // raw joystick events; the controller events above carry the same changes
            }
        }
    }
}

}  // namespace

void GamepadPlugin::build(App& app) {
    register_input_messages(app);
    SdlSubsystem subsystem(SDL_INIT_GAMECONTROLLER);
    if (!subsystem.ok()) {
        log::warn(kTarget, "gamepad support unavailable", {{"error", subsystem.error()}});
        return;
    }
    app.insert_non_send_resource(SdlGamepads(std::move(subsystem)));
    app.configure_sets(PreUpdate, sets(GamepadBackendSystems{}).before(InputSystems{}));
    app.add_systems(PreUpdate, system(pump_sdl_gamepads).in_set(GamepadBackendSystems{}));
}

}  // namespace engine
