#include "game-assets/ui_document/source/authored_ui_event_records.hpp"

#include <gtest/gtest.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace kelvane_game_assets::ui_document::source {
namespace {

using parsed_source_fixture::parse;

AuthoredUiEvent event_of(std::string_view text) {
    return parse_authored_ui_event(parse(text).root);
}

TEST(AuthoredUiEvents, EmptyEventHasEmptyCommandAndNothingElse) {
    EXPECT_EQ(event_of("<event/>"), AuthoredUiEvent{});
    EXPECT_EQ(event_of("<event>  some text  </event>"), AuthoredUiEvent{});
}

TEST(AuthoredUiEvents, AttributesAreCopiedAsWrittenAndUnknownOnesKept) {
    const AuthoredUiEvent event = event_of(
        R"(<event msg="UI_SHOW" data=" d " string="s" value="" key="k" val="v" type="t" name="n" x="1" y="2" w="LAST_H" h="4"
                 code="13" char="a" ctrlState="1" allowRepeat="0" locid="l" file="f" node="o" time="2" MSG="x" extra="e"/>)");
    EXPECT_EQ(event.msg, "UI_SHOW");
    EXPECT_EQ(event.data, " d ");
    EXPECT_EQ(event.string, "s");
    EXPECT_EQ(event.value, "");
    EXPECT_EQ(event.key, "k");
    EXPECT_EQ(event.val, "v");
    EXPECT_EQ(event.type, "t");
    EXPECT_EQ(event.name, "n");
    EXPECT_EQ(event.x, "1");
    EXPECT_EQ(event.y, "2");
    EXPECT_EQ(event.w, "LAST_H");
    EXPECT_EQ(event.h, "4");
    // Known names are never "other"; the capitalised MSG is not the command.
    EXPECT_EQ(event.other_attributes, (UnrecognizedSourceAttributes{{"MSG", "x"}, {"extra", "e"}}));

    const AuthoredUiEvent capital = event_of(R"(<event MSG="UI_SHOW"/>)");
    EXPECT_EQ(capital.msg, "");
    EXPECT_EQ(capital.other_attributes, (UnrecognizedSourceAttributes{{"MSG", "UI_SHOW"}}));
}

TEST(AuthoredUiEvents, ColourObjectEventNestedEventAndExtraChildren) {
    const AuthoredUiEvent event = event_of(R"(<event msg="UI_SEND">
  <param n="1"><deep/>text</param>
  <TQColor r="10" g="20" b="30"/>
  <UIColorObj r="1" g="2" b="3" a="4"/>
  <TQXMLObjEvent msgtype="FA_EVENT"><other/><TQKeyValObj key="k" val="v"/><TQKeyValObj key="k2"/></TQXMLObjEvent>
  <event msg="UI_FIRST"/>
  <child msg="UI_SECOND"/>
  <more/>
</event>)");
    ASSERT_TRUE(event.colour);
    EXPECT_EQ(*event.colour, (UiColour{10, 20, 30, 255}));
    ASSERT_TRUE(event.object_event);
    EXPECT_EQ(event.object_event->msgtype, "FA_EVENT");
    EXPECT_EQ(event.object_event->key, "k");
    EXPECT_EQ(event.object_event->val, "v");
    EXPECT_EQ(event.object_event->tree.name.view(), "TQXMLObjEvent");
    EXPECT_EQ(event.object_event->tree.children.size(), 3u);
    // Only the first of "event" and "child" is the nested event; the second is neither nested nor extra.
    ASSERT_TRUE(event.child);
    EXPECT_EQ(event.child->get().msg, "UI_FIRST");
    ASSERT_EQ(event.extra_children.size(), 2u);
    EXPECT_EQ(event.extra_children[0].name.view(), "param");
    // Owned trees keep attributes and element children, not text.
    EXPECT_EQ(event.extra_children[0].attributes.size(), 1u);
    ASSERT_EQ(event.extra_children[0].children.size(), 1u);
    EXPECT_TRUE(event.extra_children[0].children[0].is_element());
    EXPECT_EQ(event.extra_children[1].name.view(), "more");

    const AuthoredUiEvent bare_object = event_of(R"(<event><TQXMLObjEvent msgtype="m"/></event>)");
    ASSERT_TRUE(bare_object.object_event);
    EXPECT_EQ(bare_object.object_event->msgtype, "m");
    EXPECT_EQ(bare_object.object_event->key, std::nullopt);
    EXPECT_EQ(bare_object.object_event->val, std::nullopt);
}

TEST(AuthoredUiEvents, ColourNeedsRedGreenAndBlueBytes) {
    const std::pair<std::string_view, std::optional<UiColour>> cases[] = {
        {R"(<c r="255" g="0" b="7" a="128"/>)", UiColour{255, 0, 7, 128}},
        {R"(<c r="1" g="2" b="3" a="300"/>)", UiColour{1, 2, 3, 255}},
        {R"(<c r="1" g="2" b="3" a="x"/>)", UiColour{1, 2, 3, 255}},
        {R"(<c r="+255" g="0007" b="000" a="+0"/>)", UiColour{255, 7, 0, 0}},
        {R"(<c r="1" g="2" b="+"/>)", std::nullopt},
        {R"(<c r="1" g="2" b="0256"/>)", std::nullopt},
        {R"(<c r="1" g="2"/>)", std::nullopt},
        {R"(<c r="256" g="2" b="3"/>)", std::nullopt},
        {R"(<c r="-1" g="2" b="3"/>)", std::nullopt},
        {R"(<c r=" 1" g="2" b="3"/>)", std::nullopt},
        {R"(<c r="" g="2" b="3"/>)", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(read_authored_ui_colour(parse(text).root.attributes), expected) << text;
}

TEST(AuthoredUiEvents, ChildCommandsLendTheirNameToANamelessNestedEvent) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {R"(<event msg="UI_CHILD" name="panel"><event msg="UI_SHOW"/></event>)", "panel"},
        {R"(<event msg="UI_ROOT_CHILD" name="root"><child msg="UI_SHOW"/></event>)", "root"},
        {R"(<event msg="UI_CHILD" name="panel"><event msg="UI_SHOW" name="own"/></event>)", "own"},
        {R"(<event msg="UI_CHILD"><event msg="UI_SHOW"/></event>)", std::nullopt},
        {R"(<event msg="UI_SHOW" name="panel"><event msg="UI_HIDE"/></event>)", std::nullopt},
        {R"(<event msg="ui_child" name="panel"><event msg="UI_HIDE"/></event>)", std::nullopt},
    };
    for (const auto& [text, name] : cases) {
        const AuthoredUiEvent event = event_of(text);
        ASSERT_TRUE(event.child) << text;
        EXPECT_EQ(event.child->get().name, name) << text;
    }

    // Nesting goes as deep as the document, and copies are deep.
    const AuthoredUiEvent deep = event_of(R"(<event msg="a"><event msg="b"><child msg="c"/></event></event>)");
    AuthoredUiEvent copy = deep;
    ASSERT_TRUE(copy.child && copy.child->get().child);
    EXPECT_EQ(copy.child->get().child->get().msg, "c");
    copy.child->get().child->get().msg = "changed";
    EXPECT_EQ(deep.child->get().child->get().msg, "c");
    EXPECT_NE(copy, deep);

    AuthoredUiEvent outer;
    attach_nested_ui_event(outer, event_of(R"(<event msg="first"/>)"));
    attach_nested_ui_event(outer, event_of(R"(<event msg="second"/>)"));
    EXPECT_EQ(outer.child->get().msg, "second");
}

}  // namespace
}  // namespace kelvane_game_assets::ui_document::source
