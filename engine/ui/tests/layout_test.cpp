// Layout without a GPU: trees of styles and the rectangles (and clips) their nodes get in an 800 x 600 window.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/tests/ui_test_app.hpp"
#include "engine/ui/ui_clipping.hpp"

namespace engine {
namespace {

using ui_test::UiTestApp;
using ui_test::xywh;

constexpr float kInf = std::numeric_limits<float>::infinity();

Node sized(float w, float h) {
    Node n;
    n.width = Val::px(w);
    n.height = Val::px(h);
    return n;
}
Node with(Node n, const std::function<void(Node&)>& change) {
    change(n);
    return n;
}

struct Tree {
    Node node;
    // Expected x, y, width, height on the target.
    std::optional<glm::vec4> rect;
    std::vector<Tree> children = {};
    // Expected CalculatedClip as min x, min y, max x, max y; `unclipped` expects none.
    std::optional<glm::vec4> clip = std::nullopt;
    bool unclipped = false;
    bool override_clip = false;
};

struct Case {
    std::string name;
    Tree root;
};

struct Spawned {
    Entity entity;
    const Tree* tree;
};

void spawn(World& world, const Tree& tree, std::optional<Entity> parent, std::vector<Spawned>& out) {
    Entity e = world.spawn(tree.node);
    if (parent)
        world.insert(e, ChildOf(*parent));
    if (tree.override_clip)
        world.insert(e, OverrideClip{});
    out.push_back({e, &tree});
    for (const Tree& child : tree.children)
        spawn(world, child, e, out);
}

void check_case(const Case& c) {
    SCOPED_TRACE(c.name);
    UiTestApp app;
    std::vector<Spawned> nodes;
    spawn(app.world(), c.root, std::nullopt, nodes);
    app.update();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        const Tree& t = *nodes[i].tree;
        if (t.rect) {
            const glm::vec4 got = xywh(app.rect(nodes[i].entity));
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], (*t.rect)[k], 1e-3f) << "x, y, w, h index " << k;
        }
        const auto* clip = app.world().get<CalculatedClip>(nodes[i].entity);
        if (t.unclipped) {
            EXPECT_EQ(clip, nullptr);
        }
        if (t.clip) {
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(glm::vec4(clip->clip.min, clip->clip.max), *t.clip);
        }
    }
}

TEST(LayoutTest, FlexCases) {
    const std::vector<Case> cases = {
        {"row places children side by side",
         {sized(400, 100),
          glm::vec4(0, 0, 400, 100),
          {{sized(100, 50), glm::vec4(0, 0, 100, 50)}, {sized(50, 50), glm::vec4(100, 0, 50, 50)}}}},
        {"row items stretch to the line's height",
         {sized(400, 100), {}, {{with({}, [](Node& n) { n.width = Val::px(100); }), glm::vec4(0, 0, 100, 100)}}}},
        {"column stacks children and stretches their width",
         {with(sized(200, 300), [](Node& n) { n.flex_direction = FlexDirection::Column; }),
          {},
          {{with({}, [](Node& n) { n.height = Val::px(50); }), glm::vec4(0, 0, 200, 50)},
           {with({}, [](Node& n) { n.height = Val::px(70); }), glm::vec4(0, 50, 200, 70)}}}},
        {"column-reverse starts at the bottom",
         {with(sized(200, 300), [](Node& n) { n.flex_direction = FlexDirection::ColumnReverse; }),
          {},
          {{with({}, [](Node& n) { n.height = Val::px(50); }), glm::vec4(0, 250, 200, 50)},
           {with({}, [](Node& n) { n.height = Val::px(70); }), glm::vec4(0, 180, 200, 70)}}}},
        {"row-reverse starts at the right",
         {with(sized(300, 100), [](Node& n) { n.flex_direction = FlexDirection::RowReverse; }),
          {},
          {{sized(50, 50), glm::vec4(250, 0, 50, 50)}, {sized(50, 50), glm::vec4(200, 0, 50, 50)}}}},
        {"grow shares the free space by factor",
         {sized(300, 100),
          {},
          {{with({},
                 [](Node& n) {
                     n.flex_basis = Val::px(0);
                     n.flex_grow = 1;
                 }),
            glm::vec4(0, 0, 100, 100)},
           {with({},
                 [](Node& n) {
                     n.flex_basis = Val::px(0);
                     n.flex_grow = 2;
                 }),
            glm::vec4(100, 0, 200, 100)}}}},
        {"a fixed item keeps its width beside a growing one",
         {sized(300, 100),
          {},
          {{with({}, [](Node& n) { n.width = Val::px(100); }), glm::vec4(0, 0, 100, 100)},
           {with({}, [](Node& n) { n.flex_grow = 1; }), glm::vec4(100, 0, 200, 100)}}}},
        {"items shrink in proportion to their size",
         {sized(200, 100),
          {},
          {{sized(150, 50), glm::vec4(0, 0, 100, 50)}, {sized(150, 50), glm::vec4(100, 0, 100, 50)}}}},
        {"shrink 0 keeps an item whole",
         {sized(200, 100),
          {},
          {{with(sized(150, 50), [](Node& n) { n.flex_shrink = 0; }), glm::vec4(0, 0, 150, 50)},
           {sized(150, 50), glm::vec4(150, 0, 50, 50)}}}},
        {"a min width stops shrinking and the others give more",
         {sized(200, 100),
          {},
          {{with(sized(150, 50), [](Node& n) { n.min_width = Val::px(130); }), glm::vec4(0, 0, 130, 50)},
           {sized(150, 50), glm::vec4(130, 0, 70, 50)}}}},
        {"min and max sizes clamp",
         {sized(400, 300),
          {},
          {{with(sized(500, 0),
                 [](Node& n) {
                     n.height = Val::automatic();
                     n.max_width = Val::px(200);
                     n.max_height = Val::px(100);
                 }),
            glm::vec4(0, 0, 200, 100)}}}},
        {"justify-content centre",
         {with(sized(300, 100), [](Node& n) { n.justify_content = JustifyContent::Center; }),
          {},
          {{sized(50, 50), glm::vec4(100, 0, 50, 50)}, {sized(50, 50), glm::vec4(150, 0, 50, 50)}}}},
        {"justify-content space-between",
         {with(sized(300, 100), [](Node& n) { n.justify_content = JustifyContent::SpaceBetween; }),
          {},
          {{sized(50, 50), glm::vec4(0, 0, 50, 50)}, {sized(50, 50), glm::vec4(250, 0, 50, 50)}}}},
        {"align-items centre and align-self end",
         {with(sized(300, 100), [](Node& n) { n.align_items = AlignItems::Center; }),
          {},
          {{sized(50, 20), glm::vec4(0, 40, 50, 20)},
           {with(sized(50, 20), [](Node& n) { n.align_self = AlignSelf::End; }), glm::vec4(50, 80, 50, 20)}}}},
        {"padding, border and margin move the content",
         {with(sized(300, 200),
               [](Node& n) {
                   n.padding = UiRect::all(Val::px(10));
                   n.border = UiRect::all(Val::px(5));
               }),
          {},
          {{with(sized(50, 50), [](Node& n) { n.margin = UiRect::px(7, 0, 3, 0); }), glm::vec4(22, 18, 50, 50)}}}},
        {"column gap separates items",
         {with(sized(300, 100), [](Node& n) { n.column_gap = Val::px(10); }),
          {},
          {{sized(50, 50), glm::vec4(0, 0, 50, 50)}, {sized(50, 50), glm::vec4(60, 0, 50, 50)}}}},
        {"wrapping starts a new line",
         {with(sized(100, 40),
               [](Node& n) {
                   n.flex_wrap = FlexWrap::Wrap;
                   n.align_content = AlignContent::FlexStart;
               }),
          {},
          {{sized(40, 10), glm::vec4(0, 0, 40, 10)},
           {sized(40, 10), glm::vec4(40, 0, 40, 10)},
           {sized(40, 10), glm::vec4(0, 10, 40, 10)}}}},
        {"relative insets move an item but not its neighbours",
         {sized(300, 100),
          {},
          {{with(sized(50, 50),
                 [](Node& n) {
                     n.left = Val::px(10);
                     n.top = Val::px(5);
                 }),
            glm::vec4(10, 5, 50, 50)},
           {sized(50, 50), glm::vec4(50, 0, 50, 50)}}}},
        {"an auto-sized absolute root wraps its content",
         {with({},
               [](Node& n) {
                   n.position_type = PositionType::Absolute;
                   n.padding = UiRect::all(Val::px(10));
               }),
          glm::vec4(0, 0, 120, 60),
          {{sized(100, 40), glm::vec4(10, 10, 100, 40)}}}},
        {"percent sizes are of the parent's content box",
         {with(sized(400, 300), [](Node& n) { n.padding = UiRect::all(Val::px(10)); }),
          {},
          {{with({},
                 [](Node& n) {
                     n.width = Val::percent(50);
                     n.height = Val::percent(25);
                 }),
            glm::vec4(10, 10, 190, 70)}}}},
        {"display none takes no room, with its subtree",
         {sized(300, 100),
          {},
          {{with(sized(100, 100), [](Node& n) { n.display = Display::None; }),
            glm::vec4(0, 0, 0, 0),
            {{sized(30, 30), glm::vec4(0, 0, 0, 0)}}},
           {sized(50, 50), glm::vec4(0, 0, 50, 50)}}}},
    };
    for (const Case& c : cases)
        check_case(c);
}

TEST(LayoutTest, AbsoluteCases) {
    const auto absolute = [](std::function<void(Node&)> change) {
        Node n;
        n.position_type = PositionType::Absolute;
        change(n);
        return n;
    };
    const std::vector<Case> cases = {
        {"insets place a node in its parent",
         {sized(400, 300),
          {},
          {{absolute([](Node& n) {
                n.left = Val::px(10);
                n.top = Val::px(20);
                n.width = Val::px(50);
                n.height = Val::px(60);
            }),
            glm::vec4(10, 20, 50, 60)},
           {absolute([](Node& n) {
                n.right = Val::px(10);
                n.bottom = Val::px(20);
                n.width = Val::px(50);
                n.height = Val::px(60);
            }),
            glm::vec4(340, 220, 50, 60)},
           {absolute([](Node& n) {
                n.left = Val::px(10);
                n.right = Val::px(30);
                n.top = Val::px(0);
                n.height = Val::px(10);
            }),
            glm::vec4(10, 0, 360, 10)},
           {absolute([](Node& n) {
                n.left = Val::px(0);
                n.top = Val::px(0);
                n.width = Val::percent(50);
                n.height = Val::percent(10);
            }),
            glm::vec4(0, 0, 200, 30)}}}},
        {"insets count from inside the border; no insets means the content box",
         {with(sized(400, 300),
               [](Node& n) {
                   n.border = UiRect::all(Val::px(5));
                   n.padding = UiRect::all(Val::px(20));
               }),
          {},
          {{absolute([](Node& n) {
                n.left = Val::px(10);
                n.top = Val::px(10);
                n.width = Val::px(10);
                n.height = Val::px(10);
            }),
            glm::vec4(15, 15, 10, 10)},
           {absolute([](Node& n) {
                n.width = Val::px(10);
                n.height = Val::px(10);
            }),
            glm::vec4(25, 25, 10, 10)}}}},
        {"a node without insets sits where the parent's alignment puts it",
         {with(sized(400, 300),
               [](Node& n) {
                   n.justify_content = JustifyContent::Center;
                   n.align_items = AlignItems::Center;
               }),
          {},
          {{absolute([](Node& n) {
                n.width = Val::px(100);
                n.height = Val::px(50);
            }),
            glm::vec4(150, 125, 100, 50)}}}},
        {"a root with left, right and top spans the window",
         {absolute([](Node& n) {
              n.left = Val::px(32);
              n.right = Val::px(32);
              n.top = Val::px(32);
              n.height = Val::px(100);
          }),
          glm::vec4(32, 32, 736, 100)}},
    };
    for (const Case& c : cases)
        check_case(c);
}

TEST(LayoutTest, GridCases) {
    const auto grid = [](float w, float h, std::function<void(Node&)> change) {
        Node n = sized(w, h);
        n.display = Display::Grid;
        change(n);
        return n;
    };
    const std::vector<Case> cases = {
        {"repeated fixed columns and an automatic one taking the rest",
         {grid(300, 200,
               [](Node& n) {
                   n.grid_template_columns = {RepeatedGridTrack::px(2, 50), RepeatedGridTrack::automatic(1)};
               }),
          {},
          {{Node{}, glm::vec4(0, 0, 50, 200)},
           {Node{}, glm::vec4(50, 0, 50, 200)},
           {Node{}, glm::vec4(100, 0, 200, 200)}}}},
        {"items fill rows; automatic rows share the height around the gap",
         {grid(200, 200,
               [](Node& n) {
                   n.grid_template_columns = {RepeatedGridTrack::automatic(2)};
                   n.row_gap = Val::px(10);
               }),
          {},
          {{Node{}, glm::vec4(0, 0, 100, 95)},
           {Node{}, glm::vec4(100, 0, 100, 95)},
           {Node{}, glm::vec4(0, 105, 100, 95)},
           {Node{}, glm::vec4(100, 105, 100, 95)}}}},
        {"column flow fills columns; justify-items centres in the cell",
         {grid(200, 60,
               [](Node& n) {
                   n.grid_template_rows = {RepeatedGridTrack::px(2, 30)};
                   n.grid_auto_flow = GridAutoFlow::Column;
                   n.justify_items = JustifyItems::Center;
               }),
          {},
          {{sized(20, 10), glm::vec4(40, 0, 20, 10)},
           {sized(20, 10), glm::vec4(40, 30, 20, 10)},
           {sized(20, 10), glm::vec4(140, 0, 20, 10)}}}},
        {"fixed auto rows beyond the template",
         {grid(100, 300,
               [](Node& n) {
                   n.grid_template_rows = {RepeatedGridTrack::px(1, 40)};
                   n.grid_auto_rows = {GridTrack::px(25)};
               }),
          {},
          {{Node{}, glm::vec4(0, 0, 100, 40)},
           {Node{}, glm::vec4(0, 40, 100, 25)},
           {Node{}, glm::vec4(0, 65, 100, 25)}}}},
    };
    for (const Case& c : cases)
        check_case(c);
}

TEST(LayoutTest, ClippingCases) {
    const auto clipping = [](float w, float h, std::function<void(Node&)> change) {
        Node n = sized(w, h);
        n.overflow = Overflow::clip();
        change(n);
        return n;
    };
    const auto none = [](Node&) {};
    const std::vector<Case> cases = {
        {"a clipping node limits every descendant to its box",
         {clipping(100, 100, none),
          glm::vec4(0, 0, 100, 100),
          {{sized(200, 200), {}, {{sized(300, 300), {}, {}, glm::vec4(0, 0, 100, 100)}}, glm::vec4(0, 0, 100, 100)}},
          std::nullopt,
          true}},
        {"the padding box is clipped by default, the content box on request, grown by the margin",
         {clipping(100, 100, [](Node& n) { n.border = UiRect::all(Val::px(10)); }),
          {},
          {{sized(10, 10), {}, {}, glm::vec4(10, 10, 90, 90)},
           {clipping(100, 100,
                     [](Node& n) {
                         n.position_type = PositionType::Absolute;
                         n.padding = UiRect::all(Val::px(5));
                         n.overflow_clip_margin = OverflowClipMargin{OverflowClipBox::ContentBox, 3.0f};
                     }),
            {},
            {{sized(10, 10), {}, {}, glm::vec4(12, 12, 90, 90)}},
            glm::vec4(10, 10, 90, 90)}}}},
        {"clipping one axis leaves the other unbounded",
         {with(sized(100, 100),
               [](Node& n) {
                   n.overflow = Overflow{OverflowAxis::Visible, OverflowAxis::Clip};
               }),
          {},
          {{sized(10, 10), {}, {}, glm::vec4(-kInf, 0, kInf, 100)}}}},
        {"an override clip node escapes its ancestors' clips",
         {clipping(100, 100, none),
          {},
          {{sized(10, 10), {}, {{sized(5, 5), {}, {}, std::nullopt, true}}, std::nullopt, true, true}}}},
        {"nested clips intersect",
         {clipping(100, 100, none),
          {},
          {{clipping(100, 100,
                     [](Node& n) {
                         n.position_type = PositionType::Absolute;
                         n.left = Val::px(50);
                         n.top = Val::px(50);
                     }),
            {},
            {{sized(10, 10), {}, {}, glm::vec4(50, 50, 100, 100)}},
            glm::vec4(0, 0, 100, 100)}}}},
        {"display none hides its subtree behind an empty clip",
         {clipping(100, 100, none),
          {},
          {{with(sized(10, 10), [](Node& n) { n.display = Display::None; }),
            {},
            {{sized(5, 5), {}, {}, glm::vec4(0, 0, 0, 0)}},
            glm::vec4(0, 0, 0, 0)}}}},
    };
    for (const Case& c : cases)
        check_case(c);
}

}  // namespace
}  // namespace engine
