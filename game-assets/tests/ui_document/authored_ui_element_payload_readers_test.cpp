#include "game-assets/ui_document/source/authored_ui_element_payload_readers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace {

using namespace kelvane_game_assets::ui_document::source;
using parsed_source_fixture::parse;

template <class Cursor, class Next>
auto drain(Cursor& cursor, Next next) {
    std::vector<typename decltype(next(cursor))::value_type> out;
    while (auto item = next(cursor))
        out.push_back(std::move(*item));
    return out;
}

TEST(AuthoredUiElementKind, OrderAndDiagnosticForm) {
    using Tag = AuthoredUiElementKind::Tag;
    EXPECT_EQ(static_cast<int>(Tag::Animation), 0);
    EXPECT_EQ(static_cast<int>(Tag::Globe), 11);
    EXPECT_EQ(static_cast<int>(Tag::XmlEdit), 39);
    EXPECT_EQ(static_cast<int>(Tag::Unknown), 40);
    EXPECT_EQ(authored_ui_element_kind_debug({Tag::ToggleHoverButton, {}}), "ToggleHoverButton");
    EXPECT_EQ(authored_ui_element_kind_debug({Tag::Unknown, "My\"Thing"}), "Unknown(\"My\\\"Thing\")");
    EXPECT_FALSE(authored_ui_element_kind_has_payload(Tag::SoundManager));
    EXPECT_TRUE(authored_ui_element_kind_has_payload(Tag::MultiList));
}

TEST(ListSourceAttributes, OptionalFieldsAndListSources) {
    EXPECT_EQ(read_list_source_attributes(parse("<MultiList/>").root.attributes), ListSourceAttributes{});
    const auto full = parse(R"(<ListBox columns=" 3 " autosize="true" autosizeParent="yes" kelvaneRowTemplate="row"
        balanceSheetLayout="" countComponent="c" update="0.25f" kelvaneListSource="bestiaryTableOfContents"/>)");
    const ListSourceAttributes attributes = read_list_source_attributes(full.root.attributes);
    EXPECT_EQ(attributes.layout.columns, 3.0f);
    EXPECT_EQ(attributes.layout.autosize, true);
    EXPECT_EQ(attributes.layout.autosize_parent, std::nullopt);
    EXPECT_EQ(attributes.row_template, "row");
    EXPECT_EQ(attributes.balance_sheet_layout, "");
    EXPECT_EQ(attributes.count_component, "c");
    EXPECT_EQ(attributes.update, 0.25f);
    EXPECT_EQ(attributes.list_source, ListSource::BestiaryTableOfContents);

    const auto other = parse(R"(<ListBox update="fast" kelvaneListSource="ScenarioObjectives"/>)");
    const ListSourceAttributes fallback = read_list_source_attributes(other.root.attributes);
    EXPECT_EQ(fallback.update, std::nullopt);
    EXPECT_EQ(fallback.list_source, ListSource::None);

    // "update" takes "infinity" and "nan" but not the short "inf" in any case.
    const std::pair<std::string_view, bool> spellings[] = {
        {"INF", false}, {"Inf", false}, {"infinity", true}, {"NAN", true}, {"-Infinity", true}};
    for (const auto& [spelling, parses] : spellings) {
        const auto number = parse(fmt::format(R"(<ListBox update="{}"/>)", spelling));
        EXPECT_EQ(read_list_source_attributes(number.root.attributes).update.has_value(), parses) << spelling;
    }
}

TEST(UiPayloadLists, MultiIconEntriesTimedEventsAndWorldMapLayers) {
    const auto icons = parse(R"(<MultiIcon><images>
  <entry key="k" id="i" image="Art\.\Icon.TGA" extra="1"><TQRect x="-" y=" 2 " w="auto"/><TQRect x="9"/></entry>
  <other/>
  <entry image=""/>
</images><images><entry/></images></MultiIcon>)");
    NamedChildListCursor images(icons.root, "images");
    const auto entries = drain(images, next_multi_icon_entry);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "k");
    EXPECT_EQ(entries[0].id, "i");
    EXPECT_EQ(entries[0].image, "Art/Icon.TGA");
    EXPECT_EQ(entries[0].rect, (SourceRect{0.0f, 2.0f, std::string("auto"), 0.0f}));
    EXPECT_EQ(entries[0].unrecognised, (UnrecognizedSourceAttributes{{"extra", "1"}}));
    EXPECT_EQ(entries[1].image, std::nullopt);
    EXPECT_EQ(entries[1].rect, std::nullopt);

    const auto timed = parse(R"(<TimedEvents><timedEvents>
  <event name="a"/><event time="2.5ff" data="d"><event name="inner"/></event><event time=" 1"/>
  <event time="INF"/><event time="infinity"/><event time="-NaN"/>
</timedEvents></TimedEvents>)");
    NamedChildListCursor events(timed.root, "timedEvents");
    const auto timed_entries = drain(events, next_timed_event);
    ASSERT_EQ(timed_entries.size(), 6u);
    EXPECT_EQ(timed_entries[0].time, 0.0f);
    EXPECT_EQ(timed_entries[0].event.name, "a");
    EXPECT_EQ(timed_entries[1].time, 2.5f);
    EXPECT_EQ(timed_entries[1].event.data, "d");
    ASSERT_TRUE(timed_entries[1].event.child);
    EXPECT_EQ(timed_entries[1].event.child->get().name, "inner");
    EXPECT_EQ(timed_entries[2].time, 0.0f);
    // The spelled-out words only: "INF" is no number here.
    EXPECT_EQ(timed_entries[3].time, 0.0f);
    EXPECT_EQ(timed_entries[4].time, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(timed_entries[5].time));

    const auto map = parse(R"(<WorldMap><layers>
  <Africa ui="a.xml" icon="" name="n" ref="r" hasCanvas="FALSE"/>
  <Asia icon="Maps\Asia.tga" hasCanvas="0"/>
  <Europe hasCanvas="false"/>
</layers></WorldMap>)");
    NamedChildListCursor layers(map.root, "layers");
    const auto world = drain(layers, next_world_map_layer);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(world[0], (WorldMapLayer{"Africa", "a.xml", "", "n", "r", true}));
    EXPECT_EQ(world[1], (WorldMapLayer{"Asia", std::nullopt, "Maps/Asia.tga", std::nullopt, std::nullopt, false}));
    EXPECT_FALSE(world[2].has_canvas);

    NamedChildListCursor missing(map.root, "nothing");
    EXPECT_EQ(next_world_map_layer(missing), std::nullopt);
}

TEST(UiPayloadLists, FinanceCategoriesAndSecondaryGlobeModels) {
    const auto element = parse(R"(<Graph><econcategories>
  <category name="no measurement"/>
  <category measurement="m" name="n"/>
  <category measurement="m2" name="n2" format="Fmt\X.xml" color="red"/>
  <category measurement="m3" name="n3" format=""/>
</econcategories></Graph>)");
    NamedChildListCursor categories(element.root, "econcategories");
    const auto read = drain(categories, next_finance_category);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], (FinanceCategory{"m", "n", std::nullopt, {}}));
    EXPECT_EQ(read[1], (FinanceCategory{"m2", "n2", "Fmt/X.xml", {{"color", "red"}}}));
    EXPECT_EQ(read[2].format, std::nullopt);

    const auto globe = parse(R"(<Globe><secondaryGlobe>
  <Moon><TQSceneGraphComponent modelfile=""/></Moon>
  <Sun><a><TQSceneGraphComponent modelfile="Sky\Sun.nif"/></a></Sun>
  <TQSceneGraphComponent modelfile="self.nif"/>
</secondaryGlobe></Globe>)");
    NamedChildListCursor secondary(globe.root, "secondaryGlobe");
    EXPECT_EQ(drain(secondary, next_secondary_globe_model),
              (std::vector<SecondaryGlobeModel>{{"Sun", "Sky/Sun.nif"}, {"TQSceneGraphComponent", "self.nif"}}));
}

TEST(UiPayloadLists, SkinsOfEveryReplacementInOrder) {
    const auto app = parse(R"(<FAApp cursorDirectory="c">
  <replacement>
    <skin name="Jungle" replaceType="t" dir="Skins\Jungle" mood="x">
      <replace name="bg" image=""/>
      <replace image="orphan.tga"/>
      <theme name="Dark" flavour="y"><replace name="a" image="Dark\A.tga" z="1"/></theme>
      <theme><replace/></theme>
    </skin>
    <notskin name="x"/>
  </replacement>
  <namedEventLists/>
  <replacement><skin dir=""/></replacement>
</FAApp>)");
    SourceSkinCursor cursor(app.root);
    const auto skins = drain(cursor, next_source_skin);
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0].name, "Jungle");
    EXPECT_EQ(skins[0].replace_type, "t");
    EXPECT_EQ(skins[0].dir, "Skins/Jungle");
    EXPECT_EQ(skins[0].replaces, (std::vector<SkinReplace>{{"bg", "", {}}}));
    ASSERT_EQ(skins[0].themes.size(), 2u);
    EXPECT_EQ(skins[0].themes[0], (SkinTheme{"Dark", {{"a", "Dark/A.tga", {{"z", "1"}}}}, {{"flavour", "y"}}}));
    EXPECT_EQ(skins[0].themes[1], (SkinTheme{"", {}, {}}));
    EXPECT_EQ(skins[0].unrecognised, (UnrecognizedSourceAttributes{{"mood", "x"}}));
    EXPECT_EQ(skins[1].name, "");
    EXPECT_EQ(skins[1].dir, std::nullopt);
}

TEST(UiSourceAttributes, HitPoliciesCompareExactly) {
    using Kind = UiHitPolicy::Kind;
    const std::pair<const char*, UiHitPolicy> cases[] = {
        {"1", {Kind::Always, {}}},      {"true", {Kind::Always, {}}},   {"always", {Kind::Always, {}}},
        {"0", {Kind::Never, {}}},       {"false", {Kind::Never, {}}},   {"never", {Kind::Never, {}}},
        {"normal", {Kind::Normal, {}}}, {"region", {Kind::Region, {}}}, {"Always", {Kind::Unknown, "Always"}},
        {"", {Kind::Unknown, ""}},
    };
    for (const auto& [text, policy] : cases)
        EXPECT_EQ(parse_ui_hit_policy(text), policy) << text;
}

}  // namespace
