// Layout without a GPU: trees of styles and the clips their nodes get in an 800 x 600 window. The rectangles layout
// gives are checked against the browser in layout_conformance_test.cpp.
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
