// Held, just-pressed and just-released state of keys and mouse buttons over frames, fed through the input
// messages as a device (or the verification harness) would write them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/input/injection.hpp"
#include "engine/input/input_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using engine::ButtonInput;
using engine::KeyCode;
using engine::MouseButton;

// One frame's input for the button under test: presses (true) and releases (false) in order.
using FrameInput = std::vector<bool>;

struct Seen {
    bool pressed;
    bool just_pressed;
    bool just_released;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
        return os << "{pressed " << s.pressed << ", just_pressed " << s.just_pressed << ", just_released "
                  << s.just_released << "}";
    }
};

struct Case {
    std::string name;
    std::vector<FrameInput> frames;
    std::vector<Seen> expected;  // after each frame
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"held over frames",
         {{true}, {}, {false}, {}},
         {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
        {"pressed and released in one frame", {{true, false}, {}}, {{false, true, true}, {false, false, false}}},
        {"released and pressed again in one frame",
         {{true}, {false, true}, {}},
         {{true, true, false}, {true, true, true}, {true, false, false}}},
        {"repeated press while held",
         {{true}, {true}, {true, true}},
         {{true, true, false}, {true, false, false}, {true, false, false}}},
        {"release without a press", {{false}, {}}, {{false, false, false}, {false, false, false}}},
        {"pressed twice in one frame", {{true, true}}, {{true, true, false}}},
    };
    return all;
}

struct KeyboardDevice {
    static constexpr const char* kName = "keyboard";
    static void inject(engine::World& w, bool pressed) { engine::inject_key(w, KeyCode::KeyW, pressed); }
    static Seen seen(engine::World& w) {
        const auto& keys = w.resource<ButtonInput<KeyCode>>();
        return {keys.pressed(KeyCode::KeyW), keys.just_pressed(KeyCode::KeyW), keys.just_released(KeyCode::KeyW)};
    }
};

struct MouseDevice {
    static constexpr const char* kName = "mouse";
    static void inject(engine::World& w, bool pressed) {
        engine::inject_mouse_button(w, MouseButton::other_button(8), pressed);
    }
    static Seen seen(engine::World& w) {
        const auto& buttons = w.resource<ButtonInput<MouseButton>>();
        MouseButton b = MouseButton::other_button(8);
        return {buttons.pressed(b), buttons.just_pressed(b), buttons.just_released(b)};
    }
};

template <class Device>
void run_table() {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(Device::kName) + ": " + c.name);
        kelvane_testing::harness::HeadlessApp app;
        app.app().add_plugins(engine::InputPlugin{});
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            for (bool pressed : c.frames[frame])
                Device::inject(app.world(), pressed);
            app.update();
            EXPECT_EQ(Device::seen(app.world()), c.expected[frame]) << "after frame " << frame;
        }
    }
}

TEST(ButtonInput, KeysFollowPressesAndReleasesOverFrames) {
    run_table<KeyboardDevice>();
}

TEST(ButtonInput, MouseButtonsFollowPressesAndReleasesOverFrames) {
    run_table<MouseDevice>();
}

TEST(ButtonInput, KeysAreIndependentAndListedInPressOrder) {
    kelvane_testing::harness::HeadlessApp app;
    app.app().add_plugins(engine::InputPlugin{});
    engine::inject_key(app.world(), KeyCode::ShiftLeft, true);
    engine::inject_key(app.world(), KeyCode::KeyA, true);
    app.update();
    engine::inject_key(app.world(), KeyCode::ShiftLeft, false);
    app.update();

    const auto& keys = app.world().resource<ButtonInput<KeyCode>>();
    EXPECT_EQ(keys.get_pressed(), std::vector<KeyCode>{KeyCode::KeyA});
    EXPECT_TRUE(keys.just_released(KeyCode::ShiftLeft));
    EXPECT_FALSE(keys.just_pressed(KeyCode::KeyA));
    EXPECT_TRUE(keys.any_pressed({KeyCode::KeyB, KeyCode::KeyA}));
    EXPECT_FALSE(keys.all_pressed({KeyCode::KeyB, KeyCode::KeyA}));
}

// A game system ordered after the input systems sees the frame's input in the same frame.
TEST(ButtonInput, SystemsAfterTheInputSetSeeTheFramesInput) {
    struct Observed {
        bool just_pressed = false;
    };
    kelvane_testing::harness::HeadlessApp app;
    app.app().add_plugins(engine::InputPlugin{}).init_resource<Observed>();
    app.app().add_systems(engine::PreUpdate,
                          engine::system([](engine::Res<ButtonInput<KeyCode>> keys, engine::ResMut<Observed> seen) {
                              seen.write().just_pressed = keys->just_pressed(KeyCode::Escape);
                          }).after(engine::InputSystems{}));
    engine::inject_key(app.world(), KeyCode::Escape, true);
    app.update();
    EXPECT_TRUE(app.world().resource<Observed>().just_pressed);
}

}  // namespace
