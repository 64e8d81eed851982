// Selected-object UI broadcasts: supported entries in document order, malformed ones left out silently and unknown
// actions left out with a warning.
#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_documents_fixture.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_source_documents_fixture::SourceSet;

std::vector<SelectedUiBroadcast> read_all(const SourceDefinition& definition) {
    const auto* selected = find_source_descendant_element(definition.element(), "entity_selected");
    EXPECT_NE(selected, nullptr);
    SelectedUiBroadcastReader reader = read_selected_ui_broadcasts(definition, *selected);
    std::vector<SelectedUiBroadcast> out;
    while (auto broadcast = next_selected_ui_broadcast(reader))
        out.push_back(*broadcast);
    // Exhausted stays exhausted.
    EXPECT_EQ(next_selected_ui_broadcast(reader), std::nullopt);
    return out;
}

TEST(SelectedUiBroadcastTest, SupportedEntriesInDocumentOrder) {
    const SourceSet set({{"objects/kiosk.xml",
                          "<object id='kiosk'><FATriggeredEventsComponent><entity_selected>"
                          "<broadcast>text<a msg='UI_CHILD' name=' Panel '><child msg='UI_SHOW'/><child msg='UI_HIDE'/>"
                          "</a><b MSG='UI_CHILD' Name='Shop'>x<child msg='UI_ACTIVATE_OFF'/></b></broadcast>"
                          "<Broadcast><c msg='UI_CHILD' name='Ignored'><child msg='UI_HIDE'/></c></Broadcast>"
                          "<other><c msg='UI_CHILD' name='Ignored'><child msg='UI_HIDE'/></c></other>"
                          "<broadcast><d msg='UI_CHILD' name='Price'><child msg='UI_ACTIVATE_ON'/></d>"
                          "<e msg='UI_CHILD' name='Info'><child msg='UI_HIDE'/></e></broadcast>"
                          "</entity_selected></FATriggeredEventsComponent></object>"}});
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    EXPECT_EQ(read_all(set.definition("kiosk")), (std::vector<SelectedUiBroadcast>{
                                                     {" Panel ", false, true},
                                                     {"Shop", true, false},
                                                     {"Price", true, true},
                                                     {"Info", false, false},
                                                 }));
    EXPECT_TRUE(logs.events().empty());
}

TEST(SelectedUiBroadcastTest, MalformedEntriesAreLeftOutAndUnknownActionsWarned) {
    const SourceSet set({{"objects/kiosk.xml",
                          "<object id='kiosk'><FATriggeredEventsComponent><entity_selected><broadcast>"
                          "<a msg='ui_child' name='A'><child msg='UI_SHOW'/></a>"
                          "<b name='B'><child msg='UI_SHOW'/></b>"
                          "<c msg='UI_CHILD'><child msg='UI_SHOW'/></c>"
                          "<d msg='UI_CHILD' name='D'><Child msg='UI_SHOW'/></d>"
                          "<e msg='UI_CHILD' name='E'><child/></e>"
                          "<f msg='UI_CHILD' name='F'><child msg='ui_show'/></f>"
                          "<g msg='UI_CHILD' name='G'><child msg='UI_SHOW'/></g>"
                          "</broadcast></entity_selected></FATriggeredEventsComponent></object>"}});
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    EXPECT_EQ(read_all(set.definition("kiosk")), (std::vector<SelectedUiBroadcast>{{"G", false, true}}));
    const auto events = logs.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, engine::log::Level::Warn);
    EXPECT_EQ(events[0].target, kObjectSelectedUiBroadcastSourceLoweringTarget);
    EXPECT_EQ(events[0].message, "unsupported entity-selected UI broadcast");
    EXPECT_EQ(logs.count("unsupported entity-selected UI broadcast", "message", "ui_show"), 1u);
    EXPECT_EQ(logs.count("unsupported entity-selected UI broadcast", "definition", "kiosk"), 1u);
}

TEST(SelectedUiBroadcastTest, OnlyTheFirstExactEntitySelectedElementAcrossTypesIsRead) {
    const SourceSet set({{"objects/base.xml",
                          "<object id='base'><FATriggeredEventsComponent><entity_selected><broadcast>"
                          "<a msg='UI_CHILD' name='FromType'><child msg='UI_SHOW'/></a>"
                          "</broadcast></entity_selected></FATriggeredEventsComponent></object>"},
                         {"objects/own.xml",
                          "<object id='own'><types><base/></types><FATriggeredEventsComponent><Entity_Selected>"
                          "<broadcast><a msg='UI_CHILD' name='WrongCase'><child msg='UI_SHOW'/></a></broadcast>"
                          "</Entity_Selected><entity_selected><broadcast>"
                          "<a msg='UI_CHILD' name='Own'><child msg='UI_HIDE'/></a></broadcast></entity_selected>"
                          "<entity_selected><broadcast><a msg='UI_CHILD' name='Later'><child msg='UI_HIDE'/></a>"
                          "</broadcast></entity_selected></FATriggeredEventsComponent></object>"},
                         {"objects/typed.xml", "<object id='typed'><types><base/></types></object>"},
                         {"objects/none.xml", "<object id='none'/>"}});
    EXPECT_EQ(lower_selected_ui_broadcast_events(set.definition("own")),
              (std::vector<SelectedUiBroadcast>{{"Own", false, false}}));
    EXPECT_EQ(lower_selected_ui_broadcast_events(set.definition("typed")),
              (std::vector<SelectedUiBroadcast>{{"FromType", false, true}}));
    EXPECT_TRUE(lower_selected_ui_broadcast_events(set.definition("none")).empty());
}

TEST(DetachDestinationTest, DestinationWords) {
    using Kind = DetachDestination::Kind;
    EXPECT_EQ(parse_detach_destination(" KILL "), (DetachDestination{Kind::Kill, {}}));
    EXPECT_EQ(parse_detach_destination("Drop"), (DetachDestination{Kind::Drop, {}}));
    EXPECT_EQ(parse_detach_destination("fall"), (DetachDestination{Kind::Fall, {}}));
    EXPECT_EQ(parse_detach_destination(" Pen\\A"),
              (DetachDestination{Kind::Target, kelvane_game_data::stable_id::stable_id_from_name("pen/a")}));
    EXPECT_EQ(parse_detach_destination(""),
              (DetachDestination{Kind::Target, kelvane_game_data::stable_id::stable_id_from_name("")}));
    EXPECT_EQ(parse_detach_destination(std::nullopt), (DetachDestination{Kind::Target, {}}));
}

TEST(DetachDestinationTest, ActionsOfTheDetachTablesFirstDefinitionWinning) {
    using Kind = DetachDestination::Kind;
    using kelvane_game_data::stable_id::stable_id_from_name;
    const SourceSet set({{"objects/base.xml",
                          "<object id='base'><TQGDetachInfo><detachActionTable>"
                          "<Break destination='drop'/><Burn Destination='kill'/>"
                          "</detachActionTable></TQGDetachInfo></object>"},
                         {"objects/crate.xml",
                          "<object id='crate'><types><base/></types><TQGDetachInfo>"
                          "<DetachActionTable><break DESTINATION='Fall'><CreateList><Plank destination='drop'/>"
                          "<Nail/></CreateList><createlist><Dust destination='kill'/></createlist></break>"
                          "<open/></DetachActionTable>"
                          "<detach_action_table><Ignored/></detach_action_table>"
                          "</TQGDetachInfo></object>"}});
    const std::vector<DetachActionRecord> actions = read_detach_destinations(set.definition("crate"));
    const std::vector<DetachActionRecord> expected = {
        {stable_id_from_name("break"),
         {Kind::Fall, {}},
         {{stable_id_from_name("plank"), {Kind::Drop, {}}},
          {stable_id_from_name("nail"), {Kind::Target, {}}},
          {stable_id_from_name("dust"), {Kind::Kill, {}}}}},
        {stable_id_from_name("open"), {Kind::Target, {}}, {}},
        {stable_id_from_name("burn"), {Kind::Kill, {}}, {}},
    };
    EXPECT_EQ(actions, expected);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
