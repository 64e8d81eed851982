// The layout conformance table: every case in layout_conformance/<group>.json is a tree of nodes styled with CSS
// property names and values. tools/ui-layout-conformance/generate.py laid the same trees out in headless Chromium
// and stored each node's border box in <group>.expected.json; here the engine lays them out at each UI scale and
// every rectangle must match within half a physical pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/tests/ui_test_app.hpp"

namespace engine {
namespace {

using nlohmann::json;
using ui_test::UiTestApp;
using ui_test::xywh;

constexpr float kTolerance = 0.5f;
const char* const kGroups[] = {"flex", "wrap", "intrinsic", "grid", "absolute"};

json read_json(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    return json::parse(in, nullptr, false);
}

// Parsing the CSS subset the case files use. A value the engine has no field for fails the test.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

Val parse_val(const std::string& text) {
    if (text == "auto" || text == "none")
        return Val::automatic();
    if (text.ends_with("px"))
        return Val::px(std::stof(text.substr(0, text.size() - 2)));
    if (text.ends_with("%"))
        return Val::percent(std::stof(text.substr(0, text.size() - 1)));
    ADD_FAILURE() << "not a length: " << text;
    return Val::automatic();
}

// CSS side shorthand: top [right [bottom [left]]].
UiRect parse_sides(const std::string& text) {
    std::vector<Val> v;
    for (const std::string& w : words(text))
        v.push_back(parse_val(w));
    if (v.empty() || v.size() > 4) {
        ADD_FAILURE() << "not a side shorthand: " << text;
        return kZeroRect;
    }
    const Val top = v[0];
    const Val right = v.size() > 1 ? v[1] : top;
    const Val bottom = v.size() > 2 ? v[2] : top;
    const Val left = v.size() > 3 ? v[3] : right;
    return UiRect{left, right, top, bottom};
}

GridTrack parse_track(const std::string& text) {
    if (text == "auto")
        return GridTrack::automatic();
    const Val v = parse_val(text);
    EXPECT_EQ(v.kind, Val::Kind::Px) << text;
    return GridTrack::px(v.value);
}

// Tracks and repeat(N, track) groups.
std::vector<RepeatedGridTrack> parse_template(const std::string& text) {
    std::vector<RepeatedGridTrack> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (text.compare(i, 7, "repeat(") == 0) {
            const std::size_t close = text.find(')', i);
            const std::string inner = text.substr(i + 7, close - i - 7);
            const std::size_t comma = inner.find(',');
            const auto count = static_cast<std::uint16_t>(std::stoi(inner.substr(0, comma)));
            const std::vector<std::string> track = words(inner.substr(comma + 1));
            EXPECT_EQ(track.size(), 1u) << text;
            out.push_back(RepeatedGridTrack{count, parse_track(track.at(0))});
            i = close + 1;
        } else {
            const std::size_t end = std::min(text.find(' ', i), text.size());
            out.push_back(RepeatedGridTrack{1, parse_track(text.substr(i, end - i))});
            i = end;
        }
    }
    return out;
}

template <typename E>
E keyword(const std::string& value, std::initializer_list<std::pair<const char*, E>> table) {
    for (const auto& [name, e] : table)
        if (value == name)
            return e;
    ADD_FAILURE() << "unknown keyword " << value;
    return table.begin()->second;
}

OverflowAxis overflow_axis(const std::string& v) {
    return keyword<OverflowAxis>(v, {{"visible", OverflowAxis::Visible},
                                     {"clip", OverflowAxis::Clip},
                                     {"hidden", OverflowAxis::Hidden},
                                     {"scroll", OverflowAxis::Scroll}});
}

template <typename A>
A alignment(const std::string& v, A normal) {
    return keyword<A>(v, {{"normal", normal},
                          {"auto", normal},
                          {"start", A::Start},
                          {"end", A::End},
                          {"flex-start", A::FlexStart},
                          {"flex-end", A::FlexEnd},
                          {"center", A::Center},
                          {"stretch", A::Stretch}});
}

template <typename A>
A content_alignment(const std::string& v) {
    if (v == "space-between")
        return A::SpaceBetween;
    if (v == "space-around")
        return A::SpaceAround;
    if (v == "space-evenly")
        return A::SpaceEvenly;
    return alignment<A>(v, A::Default);
}

Node parse_node(const json& style) {
    Node n;
    for (const auto& [key, value] : style.items()) {
        if (key == "children")
            continue;
        SCOPED_TRACE(key);
        const std::string s = value.is_string() ? value.get<std::string>() : std::string();
        const float number = value.is_number() ? value.get<float>() : 0.0f;
        if (key == "display")
            n.display =
                keyword<Display>(s, {{"flex", Display::Flex}, {"grid", Display::Grid}, {"none", Display::None}});
        else if (key == "position")
            n.position_type =
                keyword<PositionType>(s, {{"relative", PositionType::Relative}, {"absolute", PositionType::Absolute}});
        else if (key == "left")
            n.left = parse_val(s);
        else if (key == "right")
            n.right = parse_val(s);
        else if (key == "top")
            n.top = parse_val(s);
        else if (key == "bottom")
            n.bottom = parse_val(s);
        else if (key == "width")
            n.width = parse_val(s);
        else if (key == "height")
            n.height = parse_val(s);
        else if (key == "min-width")
            n.min_width = parse_val(s);
        else if (key == "min-height")
            n.min_height = parse_val(s);
        else if (key == "max-width")
            n.max_width = parse_val(s);
        else if (key == "max-height")
            n.max_height = parse_val(s);
        else if (key == "margin")
            n.margin = parse_sides(s);
        else if (key == "padding")
            n.padding = parse_sides(s);
        else if (key == "border-width")
            n.border = parse_sides(s);
        else if (key == "flex-direction")
            n.flex_direction = keyword<FlexDirection>(s, {{"row", FlexDirection::Row},
                                                          {"column", FlexDirection::Column},
                                                          {"row-reverse", FlexDirection::RowReverse},
                                                          {"column-reverse", FlexDirection::ColumnReverse}});
        else if (key == "flex-wrap")
            n.flex_wrap = keyword<FlexWrap>(
                s, {{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}, {"wrap-reverse", FlexWrap::WrapReverse}});
        else if (key == "flex-grow")
            n.flex_grow = number;
        else if (key == "flex-shrink")
            n.flex_shrink = number;
        else if (key == "flex-basis")
            n.flex_basis = parse_val(s);
        else if (key == "align-items")
            n.align_items = s == "baseline" ? AlignItems::Baseline : alignment<AlignItems>(s, AlignItems::Default);
        else if (key == "align-self")
            n.align_self = s == "baseline" ? AlignSelf::Baseline : alignment<AlignSelf>(s, AlignSelf::Auto);
        else if (key == "align-content")
            n.align_content = content_alignment<AlignContent>(s);
        else if (key == "justify-content")
            n.justify_content = content_alignment<JustifyContent>(s);
        else if (key == "justify-items")
            n.justify_items = keyword<JustifyItems>(s, {{"normal", JustifyItems::Default},
                                                        {"start", JustifyItems::Start},
                                                        {"end", JustifyItems::End},
                                                        {"center", JustifyItems::Center},
                                                        {"stretch", JustifyItems::Stretch}});
        else if (key == "row-gap")
            n.row_gap = parse_val(s);
        else if (key == "column-gap")
            n.column_gap = parse_val(s);
        else if (key == "grid-template-columns")
            n.grid_template_columns = parse_template(s);
        else if (key == "grid-template-rows")
            n.grid_template_rows = parse_template(s);
        else if (key == "grid-auto-columns" || key == "grid-auto-rows") {
            std::vector<GridTrack> tracks;
            for (const std::string& w : words(s))
                tracks.push_back(parse_track(w));
            (key == "grid-auto-columns" ? n.grid_auto_columns : n.grid_auto_rows) = tracks;
        } else if (key == "grid-auto-flow")
            n.grid_auto_flow = keyword<GridAutoFlow>(s, {{"row", GridAutoFlow::Row}, {"column", GridAutoFlow::Column}});
        else if (key == "overflow")
            n.overflow = Overflow{overflow_axis(s), overflow_axis(s)};
        else if (key == "overflow-x")
            n.overflow.x = overflow_axis(s);
        else if (key == "overflow-y")
            n.overflow.y = overflow_axis(s);
        else
            ADD_FAILURE() << "unsupported property";
    }
    return n;
}

// Spawns the tree depth first, the order the expected rectangles are listed in.
void spawn(World& world, const json& node, std::optional<Entity> parent, std::vector<Entity>& out) {
    const Entity e = world.spawn(parse_node(node));
    if (parent)
        world.insert(e, ChildOf(*parent));
    out.push_back(e);
    if (node.contains("children"))
        for (const json& child : node["children"])
            spawn(world, child, e, out);
}

class LayoutConformance : public testing::TestWithParam<const char*> {};

TEST_P(LayoutConformance, MatchesTheBrowser) {
    const std::string dir = KELVANE_UI_LAYOUT_CASES;
    const json cases = read_json(dir + "/" + GetParam() + ".json");
    const json expected = read_json(dir + "/" + GetParam() + ".expected.json");
    ASSERT_FALSE(cases.is_discarded());
    ASSERT_FALSE(expected.is_discarded());
    ASSERT_TRUE(expected.contains("scales"));
    std::size_t compared = 0;
    for (const auto& [scale_name, by_case] : expected["scales"].items()) {
        const float scale = std::stof(scale_name);
        for (const json& c : cases["cases"]) {
            const std::string name = c["name"];
            SCOPED_TRACE(name + " at scale " + scale_name);
            ASSERT_TRUE(by_case.contains(name)) << "no expected rectangles: run the generator";
            const json& rects = by_case[name];
            glm::vec2 viewport(800.0f, 600.0f);
            if (c.contains("viewport"))
                viewport = glm::vec2(c["viewport"][0].get<float>(), c["viewport"][1].get<float>());
            const glm::uvec2 physical(glm::round(viewport * scale));
            UiTestApp app(physical, scale);
            std::vector<Entity> nodes;
            spawn(app.world(), c["root"], std::nullopt, nodes);
            app.update();
            ASSERT_EQ(nodes.size(), rects.size()) << "the case changed: run the generator";
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                const glm::vec4 got = xywh(app.rect(nodes[i]));
                if (rects[i].is_null()) {
                    // Hidden by display none: no size.
                    EXPECT_EQ(got.z, 0.0f) << "node " << i;
                    EXPECT_EQ(got.w, 0.0f) << "node " << i;
                    continue;
                }
                const glm::vec4 want(rects[i][0].get<float>(), rects[i][1].get<float>(), rects[i][2].get<float>(),
                                     rects[i][3].get<float>());
                bool near = true;
                for (int k = 0; k < 4; ++k)
                    near = near && std::abs(got[k] - want[k]) <= kTolerance;
                EXPECT_TRUE(near) << "node " << i << ": engine x, y, w, h " << got.x << ", " << got.y << ", " << got.z
                                  << ", " << got.w << "; browser " << want.x << ", " << want.y << ", " << want.z << ", "
                                  << want.w;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0u);
}

INSTANTIATE_TEST_SUITE_P(Groups, LayoutConformance, testing::ValuesIn(kGroups),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace engine
