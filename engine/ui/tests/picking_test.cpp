// Picking with an injected cursor and mouse button: hits top-most first, blocking and hoverable flags, clips,
// visibility, the pressed state's life, camera viewports, and the input focus.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/injection.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/tests/ui_test_app.hpp"
#include "engine/ui/ui_interaction.hpp"
#include "engine/window/cursor.hpp"

namespace engine {
namespace {

using ui_test::UiTestApp;

Node box(float x, float y, float w, float h) {
    Node n;
    n.position_type = PositionType::Absolute;
    n.left = Val::px(x);
    n.top = Val::px(y);
    n.width = Val::px(w);
    n.height = Val::px(h);
    return n;
}

struct PickingTest : ::testing::Test {
    UiTestApp app;
    // Two overlapping roots; the later one is on top.
    Entity back = app.world().spawn(box(0, 0, 200, 200), Interaction::None);
    Entity front = app.world().spawn(box(100, 100, 200, 200), Interaction::None);

    void cursor(glm::vec2 at) { inject_cursor(app.world(), app.window, at); }
    void button(bool pressed) { inject_mouse_button(app.world(), MouseButton::left(), pressed); }
    Interaction state(Entity e) { return *app.world().get<Interaction>(e); }
    // The picks of this frame's hit messages, in order.
    std::vector<std::pair<Entity, float>> picks() {
        std::vector<std::pair<Entity, float>> out;
        for (const PointerHits& hits : app.world().resource<Messages<PointerHits>>().newer())
            for (const auto& [entity, data] : hits.picks)
                out.emplace_back(entity, data.depth);
        return out;
    }
};

TEST_F(PickingTest, TopMostNodeTakesTheHitAndBlocksTheOnesBelow) {
    app.update();
    cursor({150, 150});
    app.update();
    EXPECT_EQ(state(front), Interaction::Hovered);
    EXPECT_EQ(state(back), Interaction::None);
    EXPECT_EQ(picks(), (std::vector<std::pair<Entity, float>>{{front, 0.0f}}));

    cursor({50, 50});
    app.update();
    EXPECT_EQ(state(front), Interaction::None);
    EXPECT_EQ(state(back), Interaction::Hovered);
}

TEST_F(PickingTest, PickableFlagsLetThePointerThrough) {
    struct Case {
        Pickable pickable;
        Interaction front_state;
        Interaction back_state;
        std::size_t hits;
    };
    const Case cases[] = {
        {Pickable{}, Interaction::Hovered, Interaction::None, 1},
        {Pickable{false, true}, Interaction::Hovered, Interaction::Hovered, 2},
        {Pickable{true, false}, Interaction::None, Interaction::None, 1},
        {Pickable::ignore(), Interaction::None, Interaction::Hovered, 1},
    };
    app.update();  // picking uses the layout of the previous frame
    cursor({150, 150});
    for (const Case& c : cases) {
        app.world().insert(front, c.pickable);
        app.update();
        EXPECT_EQ(state(front), c.front_state);
        EXPECT_EQ(state(back), c.back_state);
        const auto hit = picks();
        ASSERT_EQ(hit.size(), c.hits);
        if (c.hits == 2) {
            EXPECT_GT(hit[1].second, hit[0].second);
        }
    }
}

TEST_F(PickingTest, PressLastsWhileTheButtonIsHeld) {
    cursor({150, 150});
    app.update();
    button(true);
    app.update();
    EXPECT_EQ(state(front), Interaction::Pressed);

    cursor({700, 500});  // off every node, button still down
    app.update();
    EXPECT_EQ(state(front), Interaction::Pressed);

    button(false);
    app.update();
    EXPECT_EQ(state(front), Interaction::None);

    cursor({150, 150});
    button(true);
    app.update();
    cursor({160, 160});
    button(false);
    app.update();
    EXPECT_EQ(state(front), Interaction::Hovered);

    // Pressing elsewhere and moving over a node does not press it.
    cursor({700, 500});
    button(true);
    app.update();
    cursor({150, 150});
    app.update();
    EXPECT_EQ(state(front), Interaction::Hovered);
}

TEST_F(PickingTest, ClipsAndVisibilityHideNodesFromThePointer) {
    Node clipper = box(400, 0, 100, 100);
    clipper.overflow = Overflow::clip();
    Entity parent = app.world().spawn(clipper, Pickable::ignore());
    Entity outside = app.world().spawn(box(150, 0, 50, 50), Interaction::None, ChildOf(parent));
    app.world().insert(front, Visibility::Hidden);
    app.update();

    cursor({560, 10});  // inside `outside`, beyond its parent's clip
    app.update();
    EXPECT_EQ(state(outside), Interaction::None);
    EXPECT_TRUE(picks().empty());

    cursor({250, 250});  // only the hidden front node lies here
    app.update();
    EXPECT_EQ(state(front), Interaction::None);
    EXPECT_TRUE(picks().empty());
}

TEST_F(PickingTest, CameraViewportOffsetsTheCursor) {
    Camera& camera = app.world().get_mut<Camera>(app.camera).write();
    camera.viewport = Viewport{{300, 300}, {400, 200}};
    app.update();
    cursor({310, 310});  // (10, 10) in the viewport
    app.update();
    EXPECT_EQ(state(back), Interaction::Hovered);
    cursor({10, 10});  // outside the viewport
    app.update();
    EXPECT_EQ(state(back), Interaction::None);
}

TEST_F(PickingTest, InputFocusIsClearedWhenItsEntityGoes) {
    app.world().resource<InputFocus>().set(front);
    app.update();
    EXPECT_EQ(app.world().resource<InputFocus>().get(), front);
    app.world().despawn(front);
    app.update();
    EXPECT_FALSE(app.world().resource<InputFocus>().get().has_value());
}

}  // namespace
}  // namespace engine
