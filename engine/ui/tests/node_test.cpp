// Node behaviour around layout: scale factors, scrolling, UI transforms, cameras, relayout only on change, and
// styles with values that make no sense.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/ui/tests/ui_test_app.hpp"
#include "engine/ui/ui_target.hpp"
#include "testing/logging/log_capture.hpp"

namespace engine {
namespace {

using ui_test::UiTestApp;
using ui_test::xywh;

Node sized(float w, float h) {
    Node n;
    n.width = Val::px(w);
    n.height = Val::px(h);
    return n;
}

TEST(NodeTest, StylePixelsFollowTheScaleFactorAndUiScale) {
    struct Case {
        float window_scale;
        float ui_scale;
        glm::vec4 child;
    };
    const Case cases[] = {
        {1.0f, 1.0f, {10, 20, 100, 50}},
        {2.0f, 1.0f, {20, 40, 200, 100}},
        {1.0f, 1.5f, {15, 30, 150, 75}},
        {2.0f, 0.5f, {10, 20, 100, 50}},
    };
    for (const Case& c : cases) {
        UiTestApp app({800, 600}, c.window_scale);
        app.world().resource<UiScale>().value = c.ui_scale;
        Node root = sized(300, 200);
        root.padding = UiRect::px(10, 0, 20, 0);
        Entity parent = app.world().spawn(root);
        Entity child = app.world().spawn(sized(100, 50), ChildOf(parent));
        app.update();
        const glm::vec4 got = xywh(app.rect(child));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.child[k], 1e-3f) << c.window_scale << " " << c.ui_scale;
        EXPECT_FLOAT_EQ(app.world().get<ComputedNode>(child)->inverse_scale_factor,
                        1.0f / (c.window_scale * c.ui_scale));
    }
}

TEST(NodeTest, ScrollingMovesChildrenWithinTheOverflow) {
    UiTestApp app;
    Node list = sized(100, 100);
    list.flex_direction = FlexDirection::Column;
    list.overflow = Overflow::scroll_y();
    Entity parent = app.world().spawn(list, ScrollPosition{{0.0f, 30.0f}});
    Node tall = sized(100, 300);
    tall.flex_shrink = 0.0f;
    Entity content = app.world().spawn(tall, ChildOf(parent));
    Node bar = sized(5, 100);
    bar.position_type = PositionType::Absolute;
    bar.right = Val::px(0);
    Entity scroll_bar = app.world().spawn(bar, ChildOf(parent), IgnoreScroll{});
    app.update();
    EXPECT_EQ(app.world().get<ComputedNode>(parent)->content_size, glm::vec2(100, 300));
    EXPECT_EQ(xywh(app.rect(content)), glm::vec4(0, -30, 100, 300));
    EXPECT_EQ(xywh(app.rect(scroll_bar)), glm::vec4(95, 0, 5, 100));

    // Past the end, the applied offset stops where the content ends.
    app.world().get_mut<ScrollPosition>(parent).set(ScrollPosition{{0.0f, 1000.0f}});
    app.update();
    EXPECT_EQ(xywh(app.rect(content)), glm::vec4(0, -200, 100, 300));
}

TEST(NodeTest, UiTransformScalesAndMovesAboutTheCentre) {
    UiTestApp app;
    UiTransform transform;
    transform.scale = glm::vec2(2.0f, 0.5f);
    transform.translation = Val2{Val::px(10), Val::percent(50)};
    Entity node = app.world().spawn(sized(100, 40), transform);
    app.update();
    EXPECT_EQ(xywh(app.rect(node)), glm::vec4(-40, 30, 200, 20));

    transform.rotation = Rot2::radians(std::numbers::pi_v<float> / 2.0f);
    transform.scale = glm::vec2(1.0f);
    transform.translation = Val2{};
    app.world().get_mut<UiTransform>(node).set(transform);
    app.update();
    const auto* global = app.world().get<UiGlobalTransform>(node);
    const glm::vec2 corner = global->transform_point(glm::vec2(50.0f, 0.0f));
    EXPECT_NEAR(corner.x, 50.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 70.0f, 1e-4f);
}

TEST(NodeTest, LayoutRunsOnlyWhenSomethingChanged) {
    UiTestApp app;
    Entity root = app.world().spawn(sized(300, 100));
    Entity child = app.world().spawn(sized(100, 50), ChildOf(root));
    Entity other_root = app.world().spawn(sized(300, 100));
    Entity other_child = app.world().spawn(sized(100, 50), ChildOf(other_root));
    app.update();

    WorldQuery<Entity, Or<Changed<ComputedNode>, Changed<UiGlobalTransform>>> changed(app.world());
    changed.mark_seen();
    app.update(3);
    EXPECT_TRUE(changed.get().is_empty());

    Node bigger = sized(120, 50);
    app.world().get_mut<Node>(child).set(bigger);
    app.update();
    auto view = changed.get();
    EXPECT_TRUE(view.contains(child));
    EXPECT_FALSE(view.contains(other_root));
    EXPECT_FALSE(view.contains(other_child));
    EXPECT_EQ(app.world().get<ComputedNode>(child)->size, glm::vec2(120, 50));

    // Writing the same style again leaves everything alone.
    changed.mark_seen();
    app.world().get_mut<Node>(child).set_if_neq(bigger);
    app.update();
    EXPECT_TRUE(changed.get().is_empty());
}

TEST(NodeTest, WindowResizeRelaysTheTree) {
    UiTestApp app;
    Node full;
    full.width = Val::percent(100);
    full.height = Val::percent(100);
    Entity root = app.world().spawn(full);
    app.update();
    EXPECT_EQ(app.world().get<ComputedNode>(root)->size, glm::vec2(800, 600));
    app.world().get_mut<Window>(app.window).write().resolution.set_physical_resolution(1024, 768);
    app.update();
    EXPECT_EQ(app.world().get<ComputedNode>(root)->size, glm::vec2(1024, 768));
}

TEST(NodeTest, RootsGoToTheDefaultCameraOrTheirOwn) {
    UiTestApp app;
    Camera second;
    second.order = 5;
    Entity upper = app.world().spawn(second, Camera2d{});
    Camera inactive;
    inactive.order = 9;
    inactive.is_active = false;
    Entity off = app.world().spawn(inactive, Camera2d{});
    Entity default_root = app.world().spawn(sized(10, 10));
    Entity child = app.world().spawn(sized(5, 5), ChildOf(default_root));
    Entity own_root = app.world().spawn(sized(10, 10), UiTargetCamera{app.camera});
    app.update();
    EXPECT_EQ(app.world().get<ComputedUiTargetCamera>(default_root)->camera, upper);
    EXPECT_EQ(app.world().get<ComputedUiTargetCamera>(child)->camera, upper);
    EXPECT_EQ(app.world().get<ComputedUiTargetCamera>(own_root)->camera, app.camera);

    app.world().insert(off, IsDefaultUiCamera{});
    app.update();
    EXPECT_EQ(app.world().get<ComputedUiTargetCamera>(child)->camera, off);
}

TEST(NodeTest, NodesWithoutACameraAreNotLaidOut) {
    UiTestApp app;
    app.world().despawn(app.camera);
    Entity root = app.world().spawn(sized(10, 10));
    app.update();
    EXPECT_FALSE(app.world().get<ComputedUiTargetCamera>(root)->camera.has_value());
    EXPECT_EQ(app.world().get<ComputedNode>(root)->size, glm::vec2(0.0f));
}

TEST(NodeTest, NonsenseStyleValuesDoNotBreakLayout) {
    kelvane_testing::logging::LogCapture logs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    UiTestApp app;
    Node root = sized(300, 100);
    root.padding = UiRect::all(Val::px(-20));
    root.column_gap = Val::px(nan);
    Entity parent = app.world().spawn(root);
    Node bad;
    bad.width = Val::px(nan);
    bad.height = Val::px(-50);
    bad.flex_grow = inf;
    bad.flex_shrink = -1;
    bad.margin = UiRect::all(Val::percent(inf));
    Entity child = app.world().spawn(bad, ChildOf(parent));
    Entity after = app.world().spawn(sized(50, 50), ChildOf(parent));
    app.update();
    const ComputedNode* c = app.world().get<ComputedNode>(child);
    EXPECT_TRUE(std::isfinite(c->size.x) && std::isfinite(c->size.y));
    EXPECT_EQ(c->size, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(app.world().get<ComputedNode>(parent)->padding, BorderRect{});
    EXPECT_EQ(xywh(app.rect(after)), glm::vec4(0, 0, 50, 50));
    const char* warning = "node style has an unusable value; it counts as automatic or zero";
    EXPECT_EQ(logs.count(warning, "field", "padding"), 1u);
    EXPECT_EQ(logs.count(warning, "field", "width"), 1u);
    app.update();
    EXPECT_EQ(logs.count(warning), 2u);
}

TEST(NodeTest, NonsenseUiScaleIsReplacedWithAWarning) {
    kelvane_testing::logging::LogCapture logs;
    UiTestApp app;
    app.world().resource<UiScale>().value = -2.0f;
    Entity root = app.world().spawn(sized(10, 10));
    app.update(2);
    EXPECT_EQ(app.world().get<ComputedNode>(root)->size, glm::vec2(10, 10));
    EXPECT_EQ(logs.count("ui scale is not a positive number; using 1"), 1u);
}

TEST(NodeTest, ZeroSizedWindowLaysOutToNothing) {
    UiTestApp app({0, 0});
    Node full;
    full.width = Val::percent(100);
    full.height = Val::percent(50);
    Entity root = app.world().spawn(full);
    app.world().spawn(sized(10, 10), ChildOf(root));
    app.update();
    EXPECT_EQ(app.world().get<ComputedNode>(root)->size, glm::vec2(0.0f));
}

}  // namespace
}  // namespace engine
