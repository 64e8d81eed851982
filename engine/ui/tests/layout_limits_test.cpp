// Layout of trees a UI document could build to hurt: deep nesting of every container kind (with wrapping and
// baselines at every level), very many siblings or tracks, and lengths that are not usable numbers. Layout must
// finish in bounded time (these once took exponential time in the depth) and give finite rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/layout_tree.hpp"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Builder {
    std::deque<Node> styles;
    LayoutTree tree;
    LayoutTree::NodeIndex add(Node n, MeasureFn m = {}) {
        styles.push_back(std::move(n));
        return tree.add(&styles.back(), std::move(m));
    }
    LayoutTree::NodeIndex add_to(LayoutTree::NodeIndex parent, Node n, MeasureFn m = {}) {
        const auto c = add(std::move(n), std::move(m));
        tree.add_child(parent, c);
        return c;
    }
};

// Ten 30 px words on 20 px lines, wrapped to the width offered.
glm::vec2 words(std::optional<float> known_width, std::optional<float>, AvailableSpace available_width,
                AvailableSpace) {
    constexpr float kWord = 30.0f, kAll = 300.0f;
    float w = kAll;
    if (known_width)
        w = *known_width;
    else if (available_width.kind == AvailableSpace::Kind::MinContent)
        w = kWord;
    else if (available_width.is_definite())
        w = std::clamp(available_width.value, kWord, kAll);
    const float per_line = std::max(std::floor(w / kWord), 1.0f);
    return {std::min(w, kAll), std::ceil(10.0f / per_line) * 20.0f};
}

Node styled(const std::function<void(Node&)>& change) {
    Node n;
    change(n);
    return n;
}

Node box(float w, float h) {
    return styled([&](Node& n) {
        n.width = Val::px(w);
        n.height = Val::px(h);
    });
}

void expect_finite(const LayoutTree& tree) {
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const LayoutOutput& o = tree.output(static_cast<LayoutTree::NodeIndex>(i));
        SCOPED_TRACE("node " + std::to_string(i));
        for (int a = 0; a < 2; ++a) {
            EXPECT_TRUE(std::isfinite(o.location[a]));
            EXPECT_TRUE(std::isfinite(o.size[a]) && o.size[a] >= 0.0f) << o.size[a];
            EXPECT_TRUE(std::isfinite(o.content_size[a]));
        }
    }
}

TEST(LayoutLimitsTest, DeepNestingOfEveryContainerKind) {
    struct Kind {
        std::string name;
        std::function<void(Node&)> style;
    };
    const std::vector<Kind> kinds = {
        {"row", [](Node&) {}},
        {"column", [](Node& n) { n.flex_direction = FlexDirection::Column; }},
        {"row wrap baseline",
         [](Node& n) {
             n.flex_wrap = FlexWrap::Wrap;
             n.align_items = AlignItems::Baseline;
         }},
        {"row wrap grow baseline",
         [](Node& n) {
             n.flex_wrap = FlexWrap::Wrap;
             n.align_items = AlignItems::Baseline;
             n.flex_grow = 1.0f;
         }},
        {"column wrap baseline",
         [](Node& n) {
             n.flex_direction = FlexDirection::Column;
             n.flex_wrap = FlexWrap::Wrap;
             n.align_items = AlignItems::Baseline;
         }},
        {"zero basis wrap",
         [](Node& n) {
             n.flex_basis = Val::px(0.0f);
             n.flex_grow = 1.0f;
             n.flex_wrap = FlexWrap::Wrap;
         }},
        {"percent width wrap",
         [](Node& n) {
             n.width = Val::percent(90.0f);
             n.flex_wrap = FlexWrap::Wrap;
         }},
        {"grid baseline",
         [](Node& n) {
             n.display = Display::Grid;
             n.align_items = AlignItems::Baseline;
             n.justify_items = JustifyItems::Start;
         }},
        {"grid two automatic columns",
         [](Node& n) {
             n.display = Display::Grid;
             n.grid_template_columns = {RepeatedGridTrack::automatic(2)};
         }},
        {"absolute", [](Node& n) { n.position_type = PositionType::Absolute; }},
    };
    constexpr int kDepth = 150;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Builder b;
        Node style;
        kind.style(style);
        const auto root = b.add(style);
        auto parent = root;
        for (int i = 1; i < kDepth; ++i) {
            parent = b.add_to(parent, style);
            b.add_to(parent, box(10.0f, 10.0f));
        }
        b.add_to(parent, Node{}, words);
        b.tree.compute(root, {800.0f, 600.0f}, 1.5f);
        expect_finite(b.tree);
    }
}

TEST(LayoutLimitsTest, DeepRowsKeepTheirIntrinsicWidths) {
    // Each level holds a 10 px box beside the next level; the innermost holds the words. The outermost row is as
    // wide as all of it side by side (its automatic minimum keeps it from shrinking into the viewport).
    Builder b;
    const auto root = b.add(Node{});
    auto parent = root;
    constexpr int kDepth = 120;
    for (int i = 1; i < kDepth; ++i) {
        b.add_to(parent, box(10.0f, 10.0f));
        parent = b.add_to(parent, Node{});
    }
    b.add_to(parent, Node{}, words);
    b.tree.compute(root, {2000.0f, 600.0f}, 1.0f);
    EXPECT_FLOAT_EQ(b.tree.output(root).size.x, 300.0f + 10.0f * (kDepth - 1));
    b.tree.compute(root, {800.0f, 600.0f}, 1.0f);
    EXPECT_FLOAT_EQ(b.tree.output(root).size.x, 30.0f + 10.0f * (kDepth - 1));
}

TEST(LayoutLimitsTest, ManySiblingsAndTracks) {
    struct Case {
        std::string name;
        Node container;
    };
    const std::vector<Case> cases = {
        {"row", Node{}},
        {"row wrap", styled([](Node& n) { n.flex_wrap = FlexWrap::Wrap; })},
        {"column wrap baseline", styled([](Node& n) {
             n.flex_direction = FlexDirection::Column;
             n.flex_wrap = FlexWrap::Wrap;
             n.align_items = AlignItems::Baseline;
         })},
        {"grid of 1000 automatic columns", styled([](Node& n) {
             n.display = Display::Grid;
             n.grid_template_columns = {RepeatedGridTrack::automatic(1000)};
         })},
        {"grid of 1000 fixed rows", styled([](Node& n) {
             n.display = Display::Grid;
             n.grid_template_rows = {RepeatedGridTrack::px(1000, 3.0f)};
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        const auto root = b.add(c.container);
        for (int i = 0; i < 10'000; ++i)
            b.add_to(root, styled([&](Node& n) {
                         n.min_width = Val::px(static_cast<float>(i % 7));
                         n.flex_grow = 1.0f;
                     }),
                     words);
        b.tree.compute(root, {800.0f, 600.0f}, 1.0f);
        expect_finite(b.tree);
    }
}

TEST(LayoutLimitsTest, UnusableLengthsGiveFiniteRectangles) {
    const float values[] = {kNaN, kInf, -kInf, -100.0f, 1e30f, -1e30f, 3.4e38f, 1e-30f};
    struct Field {
        std::string name;
        std::function<void(Node&, Val, float)> set;
    };
    const std::vector<Field> fields = {
        {"width", [](Node& n, Val v, float) { n.width = v; }},
        {"height", [](Node& n, Val v, float) { n.height = v; }},
        {"min above max",
         [](Node& n, Val v, float) {
             n.min_width = v;
             n.max_width = Val::px(10.0f);
             n.min_height = v;
             n.max_height = Val::percent(5.0f);
         }},
        {"margin and padding",
         [](Node& n, Val v, float) {
             n.margin = UiRect{v, v, v, v};
             n.padding = UiRect{v, v, v, v};
         }},
        {"border",
         [](Node& n, Val v, float) {
             n.border = UiRect{v, v, v, v};
         }},
        {"basis and factors",
         [](Node& n, Val v, float f) {
             n.flex_basis = v;
             n.flex_grow = f;
             n.flex_shrink = f;
         }},
        {"insets",
         [](Node& n, Val v, float) {
             n.left = v;
             n.top = v;
             n.right = v;
             n.bottom = v;
         }},
        {"absolute insets",
         [](Node& n, Val v, float) {
             n.position_type = PositionType::Absolute;
             n.left = v;
             n.right = v;
         }},
        {"gaps",
         [](Node& n, Val v, float) {
             n.row_gap = v;
             n.column_gap = v;
         }},
        {"grid tracks",
         [](Node& n, Val, float f) {
             n.display = Display::Grid;
             n.grid_template_columns = {RepeatedGridTrack::px(3, f)};
             n.grid_auto_rows = {GridTrack::px(f)};
         }},
    };
    for (const float value : values)
        for (const Field& field : fields)
            for (const bool percent : {false, true}) {
                SCOPED_TRACE(field.name + " " + std::to_string(value) + (percent ? "%" : "px"));
                const Val v = percent ? Val::percent(value) : Val::px(value);
                Builder b;
                const auto root = b.add(styled([](Node& n) {
                    n.flex_wrap = FlexWrap::Wrap;
                    n.align_items = AlignItems::Baseline;
                }));
                for (int i = 0; i < 3; ++i) {
                    Node item;
                    field.set(item, v, value);
                    Node inner;
                    field.set(inner, v, value);
                    b.add_to(b.add_to(root, item), inner, words);
                }
                b.tree.compute(root, {800.0f, 600.0f}, 1.5f);
                expect_finite(b.tree);
            }
}

}  // namespace
}  // namespace engine
