// Gamepads: connection, analogue and digital buttons with their thresholds, axes, refused values; and the SDL
// backend driven by a virtual game controller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/gamepad.hpp"
#include "engine/input/injection.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/input/sdl_gamepad.hpp"
#include "testing/harness/headless_app.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using engine::Entity;
using engine::Gamepad;
using engine::GamepadAxis;
using engine::GamepadButton;

class Gamepads : public ::testing::Test {
protected:
    Gamepads() { app.app().add_plugins(engine::InputPlugin{}); }

    engine::World& world() { return app.world(); }
    const Gamepad* pad(Entity e) { return world().get<Gamepad>(e); }

    kelvane_testing::harness::HeadlessApp app;
};

TEST_F(Gamepads, ConnectionAddsAndDisconnectionRemovesTheComponent) {
    Entity e = engine::inject_gamepad_connected(world(), "Test Pad");
    EXPECT_EQ(pad(e), nullptr) << "the component appears with the input update";
    app.update();
    ASSERT_NE(pad(e), nullptr);
    EXPECT_EQ(pad(e)->name, "Test Pad");

    engine::inject_gamepad_disconnected(world(), e);
    app.update();
    EXPECT_EQ(pad(e), nullptr);
    EXPECT_TRUE(world().contains(e)) << "the entity stays for a later reconnection";
}

// Connecting and pressing in the same frame: the press is applied to the new pad.
TEST_F(Gamepads, InputInTheFrameOfConnectionIsApplied) {
    Entity e = engine::inject_gamepad_connected(world(), "pad");
    engine::inject_gamepad_button(world(), e, GamepadButton::South, 1.0f);
    app.update();
    ASSERT_NE(pad(e), nullptr);
    EXPECT_TRUE(pad(e)->just_pressed(GamepadButton::South));
}

// An analogue trigger presses at 0.75 and releases at or below 0.65, so a value wobbling between the two does
// not press and release it again.
TEST_F(Gamepads, AnalogueButtonsPressAndReleaseWithHysteresis) {
    struct Step {
        float value;
        bool pressed, just_pressed, just_released;
    };
    const std::vector<Step> steps = {
        {0.5f, false, false, false}, {0.75f, true, true, false},  {0.7f, true, false, false},
        {0.66f, true, false, false}, {0.65f, false, false, true}, {0.7f, false, false, false},
        {1.0f, true, true, false},   {0.0f, false, false, true},
    };
    Entity e = engine::inject_gamepad_connected(world(), "pad");
    app.update();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        engine::inject_gamepad_button(world(), e, GamepadButton::LeftTrigger2, step.value);
        app.update();
        EXPECT_EQ(pad(e)->pressed(GamepadButton::LeftTrigger2), step.pressed);
        EXPECT_EQ(pad(e)->just_pressed(GamepadButton::LeftTrigger2), step.just_pressed);
        EXPECT_EQ(pad(e)->just_released(GamepadButton::LeftTrigger2), step.just_released);
        EXPECT_FLOAT_EQ(pad(e)->button_value(GamepadButton::LeftTrigger2), step.value);
    }
}

TEST_F(Gamepads, AxesKeepTheLatestValueClampedToTheirRange) {
    Entity e = engine::inject_gamepad_connected(world(), "pad");
    app.update();
    engine::inject_gamepad_axis(world(), e, GamepadAxis::LeftStickX, 0.25f);
    engine::inject_gamepad_axis(world(), e, GamepadAxis::LeftStickX, -0.5f);
    engine::inject_gamepad_axis(world(), e, GamepadAxis::RightStickY, 1.5f);
    engine::inject_gamepad_axis(world(), e, GamepadAxis::LeftStickY, -3.0f);
    app.update();
    EXPECT_EQ(pad(e)->left_stick(), glm::vec2(-0.5f, -1.0f));
    EXPECT_EQ(pad(e)->right_stick(), glm::vec2(0.0f, 1.0f));

    app.update();
    EXPECT_FLOAT_EQ(pad(e)->axis(GamepadAxis::LeftStickX), -0.5f) << "axes hold their value between changes";
}

TEST_F(Gamepads, ValuesThatAreNotNumbersAreRefusedAndLogged) {
    kelvane_testing::logging::LogCapture logs;
    Entity e = engine::inject_gamepad_connected(world(), "pad");
    app.update();
    engine::inject_gamepad_axis(world(), e, GamepadAxis::LeftStickX, 0.5f);
    engine::inject_gamepad_button(world(), e, GamepadButton::South, 1.0f);
    app.update();
    float nan = std::numeric_limits<float>::quiet_NaN();
    engine::inject_gamepad_axis(world(), e, GamepadAxis::LeftStickX, nan);
    engine::inject_gamepad_button(world(), e, GamepadButton::South, nan);
    app.update();
    EXPECT_FLOAT_EQ(pad(e)->axis(GamepadAxis::LeftStickX), 0.5f);
    EXPECT_TRUE(pad(e)->pressed(GamepadButton::South));
    EXPECT_EQ(logs.count("gamepad axis change refused"), 1u);
    EXPECT_EQ(logs.count("gamepad button change refused"), 1u);
}

TEST_F(Gamepads, ChangesForEntitiesWithoutAGamepadAreDropped) {
    Entity stranger = world().spawn();
    Entity gone = engine::inject_gamepad_connected(world(), "pad");
    app.update();
    engine::inject_gamepad_disconnected(world(), gone);
    app.update();
    engine::inject_gamepad_button(world(), stranger, GamepadButton::South, 1.0f);
    engine::inject_gamepad_axis(world(), gone, GamepadAxis::LeftStickX, 1.0f);
    app.update();
    EXPECT_EQ(pad(stranger), nullptr);
    EXPECT_EQ(pad(gone), nullptr);
}

TEST_F(Gamepads, ConnectionOfAMissingEntityIsLogged) {
    kelvane_testing::logging::LogCapture logs;
    Entity e = world().spawn();
    world().despawn(e);
    world().write_message(engine::GamepadConnectionEvent{e, engine::GamepadConnection::Connected, "pad", {}, {}});
    app.update();
    EXPECT_EQ(logs.count("gamepad connection change for an entity that does not exist"), 1u);
}

// The SDL backend with a virtual game controller: no device and no display needed.
class SdlGamepads : public ::testing::Test {
protected:
    void SetUp() override {
        app.app().add_plugins(engine::InputPlugin{}).add_plugins(engine::GamepadPlugin{});
        app.update();  // the subsystem is up; no pad yet
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x1234;
        desc.product_id = 0x5678;
        desc.name = "Virtual Pad";
        device_index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device_index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (joystick)
            SDL_JoystickClose(joystick);
        if (device_index >= 0)
            SDL_JoystickDetachVirtual(device_index);
    }

    // The single gamepad entity, when there is exactly one.
    std::optional<Entity> only_pad() {
        engine::WorldQuery<Entity, const Gamepad&> pads(app.world());
        auto single = pads.get().single();
        if (!single)
            return std::nullopt;
        return std::get<0>(*single);
    }

    kelvane_testing::harness::HeadlessApp app;
    int device_index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlGamepads, VirtualControllerBecomesAGamepadEntityWithItsInput) {
    app.update();
    std::optional<Entity> e = only_pad();
    ASSERT_TRUE(e);
    const Gamepad* pad = app.world().get<Gamepad>(*e);
    EXPECT_EQ(pad->vendor_id, std::optional<std::uint16_t>(0x1234));
    EXPECT_EQ(pad->product_id, std::optional<std::uint16_t>(0x5678));

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // stick pushed down
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    app.update();
    pad = app.world().get<Gamepad>(*e);
    EXPECT_TRUE(pad->just_pressed(GamepadButton::South));
    EXPECT_TRUE(pad->pressed(GamepadButton::LeftTrigger));
    EXPECT_TRUE(pad->pressed(GamepadButton::RightTrigger2));
    EXPECT_FLOAT_EQ(pad->button_value(GamepadButton::RightTrigger2), 1.0f);
    EXPECT_FLOAT_EQ(pad->axis(GamepadAxis::LeftStickY), -1.0f) << "down is negative";
    EXPECT_FLOAT_EQ(pad->axis(GamepadAxis::RightStickX), -1.0f);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    app.update();
    pad = app.world().get<Gamepad>(*e);
    EXPECT_TRUE(pad->just_released(GamepadButton::South));

    SDL_JoystickDetachVirtual(device_index);
    device_index = -1;
    app.update();
    EXPECT_EQ(app.world().get<Gamepad>(*e), nullptr);
}

}  // namespace
