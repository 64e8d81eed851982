// The child-node filters of the list-box conversions: which direct children are left out by exact name, and that
// every other node is yielded as a copy, in order.
#include "game-assets/ui_document/source/ui_child_node_filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace {

using namespace kelvane_game_assets::source_document;
using kelvane_game_assets::ui_document::source::next_cloned_node_except_entries;
using kelvane_game_assets::ui_document::source::next_cloned_node_except_overview_sections;
using parsed_source_fixture::parse;
using Step = std::optional<OrderedSourceNode> (*)(SourceNodeCursor&);

std::string describe(const OrderedSourceNode& node) {
    if (const OrderedSourceElement* element = node.as_element())
        return "<" + element->name.str() + ">";
    if (const SourceText* text = node.as_text())
        return "'" + text->str() + "'";
    return node.kind() == OrderedSourceNode::Kind::Comment ? "comment" : "instruction";
}

// Every node a step yields from the root's children, then checks that the exhausted cursor stays exhausted.
std::vector<std::string> walk(Step step, const OrderedSourceDocument& document) {
    SourceNodeCursor cursor(document.root.children);
    std::vector<std::string> yielded;
    while (auto node = step(cursor))
        yielded.push_back(describe(*node));
    EXPECT_FALSE(step(cursor).has_value());
    EXPECT_EQ(cursor.position, document.root.children.size());
    return yielded;
}

TEST(UiChildNodeFilters, LeftOutChildElements) {
    const Step goal_panel = &next_cloned_node_except_overview_sections;
    const Step contents = &next_cloned_node_except_entries;
    const struct {
        const char* name;
        Step step;
        const char* document;
        std::vector<std::string> yielded;
    } cases[] = {
        {"no children", contents, "<p/>", {}},
        {"only left-out elements", goal_panel, "<p><group/><neutral/><success/><failure/><overview/></p>", {}},
        {"left-out element last", contents, "<p><a/><entry/></p>", {"<a>"}},
        {"names compare exactly",
         contents,
         "<p><Entry/><ENTRY/><entries/><x:entry/></p>",
         {"<Entry>", "<ENTRY>", "<entries>", "<x:entry>"}},
        {"other letter case kept",
         goal_panel,
         "<p><Overview/><GROUP/><Neutral/></p>",
         {"<Overview>", "<GROUP>", "<Neutral>"}},
        {"texts and markers always kept",
         contents,
         "<p>entry<!-- c --><?pi x?><entry/></p>",
         {"'entry'", "comment", "instruction"}},
        {"each step keeps the other's names", goal_panel, "<p><entry/><group/></p>", {"<entry>"}},
        {"each step keeps the other's names",
         contents,
         "<p><group/><neutral/><success/><failure/><overview/></p>",
         {"<group>", "<neutral>", "<success>", "<failure>", "<overview>"}},
        {"order kept", goal_panel, "<p>one<group/>two<UIButton/></p>", {"'one'", "'two'", "<UIButton>"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(walk(c.step, parse(c.document)), c.yielded) << c.name;
}

TEST(UiChildNodeFilters, AYieldedElementIsAWholeCopyWithItsOwnLeftOutNames) {
    const OrderedSourceDocument document =
        parse("<p><row a=\"1\"><entry><overview>deep</overview></entry></row><entry/></p>");
    SourceNodeCursor cursor(document.root.children);
    const auto row = next_cloned_node_except_entries(cursor);
    ASSERT_TRUE(row.has_value());
    ASSERT_NE(row->as_element(), nullptr);
    EXPECT_EQ(*row->as_element(), *document.root.children.front().as_element());
    EXPECT_NE(row->as_element(), document.root.children.front().as_element());
    EXPECT_FALSE(next_cloned_node_except_entries(cursor).has_value());
}

}  // namespace
