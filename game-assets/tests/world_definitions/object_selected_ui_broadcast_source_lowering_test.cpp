// Selected-object UI broadcasts: supported entries in document order, malformed ones left out silently and unknown
// actions left out with a warning.
#include "game-assets/world_definitions/lower/object_selected_ui_broadcast_source_lowering.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "testing/logging/log_capture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using SourceSet = lowering_test::LoweringSourceSet;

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

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
