#include "game-assets/ui_document/source/lower/authored_ui_asset_dependency_resolution.hpp"

#include <gtest/gtest.h>

#include "engine/log/log.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::ui_document::source;
using namespace kelvane_game_assets::ui_document::source::lower;
using kelvane_game_data::stable_id::stable_id_from_name;

std::string key(std::string_view scope, std::string_view text) {
    std::string out(scope);
    out.push_back('\0');
    out.append(text);
    return out;
}

TEST(UiReferenceWinners, KeyFormsAreTriedInTheirFixedOrder) {
    const UiWinnerMap any_document = {{key("*", "ui/foo.tga"), "UI/Foo.tga"}};
    EXPECT_EQ(resolve_ui_reference_winner("ui/a.xml", "ui\\Foo.TGA", any_document), "UI/Foo.tga");
    EXPECT_EQ(resolve_ui_reference_winner("ui/b.xml", "./ui/x/../foo.tga", any_document), "UI/Foo.tga");

    const UiWinnerMap scoped = {{key("*", "ui/foo.tga"), "any.tga"}, {key("ui/a.xml", "ui/foo.tga"), "scoped.tga"}};
    EXPECT_EQ(resolve_ui_reference_winner("ui/a.xml", "ui/foo.tga", scoped), "scoped.tga");
    EXPECT_EQ(resolve_ui_reference_winner("ui/b.xml", "ui/foo.tga", scoped), "any.tga");

    const UiWinnerMap winner_text = {{key("ui/other.xml", "x"), "art/own.tga"}};
    EXPECT_EQ(resolve_ui_reference_winner("ui/a.xml", "Art/Own.tga", winner_text), "art/own.tga");

    const UiWinnerMap by_name = {{key("@basename", "bar.tga"), "named/bar.tga"}, {key("s", "t"), "z/bar.tga"}};
    EXPECT_EQ(resolve_ui_reference_winner("d", "art/bar.tga", by_name), "named/bar.tga");

    struct Case {
        const char* name;
        UiWinnerMap map;
        std::optional<std::string> winner;
    };
    const Case sharing[] = {
        {"one winner ending in the name", {{key("s", "1"), "x/bar.tga"}}, "x/bar.tga"},
        {"winner equal to the name", {{key("s", "1"), "bar.tga"}}, "bar.tga"},
        {"two equal winners", {{key("s", "1"), "x/bar.tga"}, {key("s", "2"), "x/bar.tga"}}, "x/bar.tga"},
        {"two different winners", {{key("s", "1"), "x/bar.tga"}, {key("s", "2"), "y/bar.tga"}}, std::nullopt},
        {"case differs", {{key("s", "1"), "art/Bar.tga"}}, std::nullopt},
        {"empty map", {}, std::nullopt},
    };
    for (const Case& c : sharing)
        EXPECT_EQ(resolve_ui_reference_winner("d", "art/bar.tga", c.map), c.winner) << c.name;
}

UiLoweringContext context_for(const kelvane_game_assets::source_document::OrderedSourceDocument& document) {
    UiLoweringContext context;
    context.label = "ui/layout/zoo.xml";
    context.document = &document;
    return context;
}

TEST(UiReferenceWinners, MissingWinnersNameTheReferenceAsWritten) {
    const auto document = parsed_source_fixture::parse("<ui/>", "ui/layout/zoo.xml");
    const UiLoweringContext context = context_for(document);
    const auto missing = resolve_ui_reference_winner_by_text("Icons\\X.tga", {}, "image", context);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text,
              "ui/layout/zoo.xml: UI image reference \"Icons\\\\X.tga\" has no planner-selected winner");
}

// The id of a resolution that must succeed; a failure shows as a distinct marker id.
std::optional<StableId> id_of(const tl::expected<std::optional<StableId>, UiLoweringError>& result) {
    EXPECT_TRUE(result) << result.error().text;
    return result ? *result : std::optional<StableId>(stable_id_from_name("<failed>"));
}

TEST(UiReferenceWinners, DependenciesImagesAndImageKeysRegisterTheirIds) {
    const auto document = parsed_source_fixture::parse("<ui/>", "ui/layout/zoo.xml");
    UiLoweringContext context = context_for(document);
    context.winners.image_winners = {{key("*", "art/a.tga"), "Art/A.tga"}, {key("*", "art/empty.tga"), ""}};
    context.winners.model_winners = {{key("*", "m.nif"), "Models/M.nif"}};
    context.winners.no_load_image_keys = {"art/skip.tga"};
    UiLoweringState state;

    EXPECT_EQ(
        id_of(resolve_and_register_ui_dependency(std::nullopt, context.winners.model_winners, "model", state, context)),
        std::nullopt);
    const auto empty_model =
        resolve_and_register_ui_dependency("", context.winners.model_winners, "model", state, context);
    ASSERT_FALSE(empty_model);
    EXPECT_EQ(empty_model.error().text, "ui/layout/zoo.xml: UI model reference \"\" has no planner-selected winner");
    EXPECT_EQ(id_of(resolve_and_register_ui_image("", state, context)), std::nullopt);

    const auto model =
        resolve_and_register_ui_dependency("M.NIF", context.winners.model_winners, "model", state, context);
    ASSERT_TRUE(model);
    EXPECT_EQ(*model, stable_id_from_name("Models/M.nif"));
    EXPECT_EQ(id_of(resolve_and_register_ui_image("art\\empty.tga", state, context)), std::nullopt);
    EXPECT_EQ(id_of(resolve_ui_image_key("Art/Skip.tga", state, context)), std::nullopt);
    EXPECT_EQ(id_of(resolve_ui_image_key("art/a.tga", state, context)), stable_id_from_name("Art/A.tga"));
    EXPECT_EQ(state.referenced_asset_ids,
              (std::set<StableId>{stable_id_from_name("Models/M.nif"), stable_id_from_name("Art/A.tga")}));
}

TEST(UiReferenceWinners, CursorsFallBackToTheDefaultWithAWarning) {
    const auto document = parsed_source_fixture::parse("<ui/>", "ui/layout/zoo.xml");
    UiLoweringContext context = context_for(document);
    context.winners.image_winners = {{key("*", "cursors/hand.cur"), "UI/Cursors/Hand.cur"}};
    UiLoweringState state;
    kelvane_testing::logging::LogCapture capture;

    EXPECT_EQ(resolve_authored_ui_cursor("cursors/none.cur", state, context), std::nullopt);
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, engine::log::Level::Warn);
    EXPECT_EQ(events[0].target, kAuthoredUiAssetDependencyResolutionTarget);
    EXPECT_EQ(events[0].message, "Cursor is unavailable; using the default cursor");
    ASSERT_NE(events[0].field("cursor"), nullptr);
    EXPECT_NE(events[0].field("cursor")->find("cursors/none.cur"), std::string::npos);
    ASSERT_NE(events[0].field("document"), nullptr);
    ASSERT_NE(events[0].field("error"), nullptr);

    const StableId hand = stable_id_from_name("UI/Cursors/Hand.cur");
    EXPECT_EQ(resolve_authored_ui_cursor("Cursors\\Hand.cur", state, context), hand);
    EXPECT_TRUE(state.referenced_asset_ids.contains(hand));
    EXPECT_TRUE(state.cursor_and_hit_test_image_ids.contains(hand));
    EXPECT_EQ(capture.events().size(), 1u);
}

TEST(UiReferenceWinners, ElementRewritingFollowsEveryReferenceKind) {
    UiWinnerMaps winners;
    winners.image_winners = {{key("*", "img.tga"), "Art/./Img.tga"}, {key("*", "cur.cur"), "UI/./Cur.cur"}};
    winners.model_winners = {{key("*", "m.nif"), "Models/../M.nif"}};
    winners.document_winners = {{key("*", "doc.xml"), "UI/./Doc.xml"}};

    AuthoredUiSourceElement globe;
    globe.cursor = "cur.cur";
    globe.base_visual = AuthoredUiVisual{};
    globe.base_visual->image = "img.tga";
    globe.base_visual->bitmap_font = AuthoredBitmapFont{"img.tga", std::nullopt};
    AuthoredUiVisual missing;
    missing.image = "missing.tga";
    globe.first_state_visuals = {{"normal", missing}};
    globe.second_state_visuals = {{"normal", *globe.base_visual}};
    GlobePayload payload;
    payload.models = {"m.nif", std::nullopt, "", "M.NIF", "x.nif"};
    payload.secondary_models = {{"Moon", "m.nif"}};
    payload.dot_highlight_cursor = "nothing.cur";
    globe.payload = payload;
    AuthoredUiAction set_cursor{
        "UI_SETCURSOR", "cur.cur", {{"ui_set_image", "img.tga", {}}, {"ui_set_cursor", "img.tga", {}}}};
    globe.event_handlers = {{"onClick", {set_cursor}}};
    globe.action_lists = {{{"ui_set_image", std::nullopt, {}}}};

    AuthoredUiSourceElement edit;
    edit.payload = XmlEditPayload{"doc.xml"};
    AuthoredUiSourceElement icons;
    icons.payload = std::vector<MultiIconEntry>{{std::nullopt, std::nullopt, "img.tga", std::nullopt, {}}};
    AuthoredUiSourceElement map;
    map.payload = std::vector<WorldMapLayer>{{"Africa", std::nullopt, "IMG.tga", std::nullopt, std::nullopt, true}};
    globe.children = {edit, icons, map};

    resolve_ui_element_reference_winners("ui/a.xml", globe, winners);
    EXPECT_EQ(globe.cursor, "UI/./Cur.cur");
    EXPECT_EQ(globe.base_visual->image, "Art/Img.tga");
    EXPECT_EQ(globe.base_visual->bitmap_font->image, "Art/Img.tga");
    EXPECT_EQ(globe.first_state_visuals[0].second.image, "missing.tga");
    EXPECT_EQ(globe.second_state_visuals[0].second.image, "Art/Img.tga");
    const auto& rewritten = std::get<GlobePayload>(globe.payload);
    EXPECT_EQ(rewritten.models,
              (std::array<std::optional<std::string>, 5>{"M.nif", std::nullopt, "", "M.nif", "x.nif"}));
    EXPECT_EQ(rewritten.secondary_models[0].model, "M.nif");
    EXPECT_EQ(rewritten.dot_highlight_cursor, "nothing.cur");
    const AuthoredUiAction& action = globe.event_handlers[0].actions[0];
    EXPECT_EQ(action.argument, "UI/./Cur.cur");
    EXPECT_EQ(action.following[0].argument, "Art/./Img.tga");
    EXPECT_EQ(action.following[1].argument, "img.tga");
    EXPECT_EQ(std::get<XmlEditPayload>(globe.children[0].payload).path, "UI/Doc.xml");
    EXPECT_EQ(std::get<std::vector<MultiIconEntry>>(globe.children[1].payload)[0].image, "Art/Img.tga");
    EXPECT_EQ(std::get<std::vector<WorldMapLayer>>(globe.children[2].payload)[0].icon, "Art/Img.tga");
}

TEST(UiReferenceWinners, DirectoryDependenciesAreFiledUnderThreeAnyDocumentKeys) {
    game_assets_test::TestInstallation installation;
    installation.archive("x300_000.fpk", {{"ui/layout/Row.xml", "<row/>"}});
    const auto source = installation.source();
    UiWinnerMaps winners;
    winners.document_winners[ui_any_document_key("ui/layout/x.xml")] = "old.xml";
    register_directory_dependency_winner(source, "ui/layout/zoo.xml", "row", "ui/fragment/ui/layout/x.xml", winners);
    ASSERT_EQ(winners.document_winners.size(), 3u);
    const std::string winner = winners.document_winners.at(ui_any_document_key("ui/fragment/ui/layout/x.xml"));
    EXPECT_EQ(winners.document_winners.at(ui_any_document_key("ui/layout/x.xml")), winner);
    EXPECT_EQ(winners.document_winners.at(ui_any_document_key(ui_reference_key(winner))), winner);
    EXPECT_EQ(ui_reference_key(winner), "ui/layout/row.xml");

    UiWinnerMaps untouched;
    register_directory_dependency_winner(source, "ui/layout/zoo.xml", "absent", "ui/fragment/a.xml", untouched);
    EXPECT_TRUE(untouched.document_winners.empty());
}

TEST(UiReferenceWinners, ReferencedTextsAreKeptForKnownIdsOnly) {
    ReferencedUiAssetTexts texts;
    const std::set<StableId> known = {stable_id_from_name("UI/A.tga")};
    record_referenced_ui_asset_text(texts, known, "UI/A.tga", 1);
    record_referenced_ui_asset_text(texts, known, "UI/B.tga", 1);
    record_referenced_ui_asset_text(texts, known, "UI/A.tga", 4);
    EXPECT_EQ(texts, (ReferencedUiAssetTexts{{stable_id_from_name("UI/A.tga"), {"UI/A.tga", 4}}}));
}

struct LoweredRow {
    std::string template_name;
    std::vector<std::string> copied;
};

TEST(UiRowTemplates, ResolveInSetOrderAndStopAtTheFirstFailure) {
    ParsedUiTemplates templates;
    templates.emplace("Alpha", parsed_source_fixture::parse("<row name=\"Alpha\"/>").root);
    templates.emplace("Beta", parsed_source_fixture::parse("<row name=\"Beta\"/>").root);
    templates.emplace("Broken", parsed_source_fixture::parse("<row name=\"Broken\"/>").root);
    UiRowTemplateLowering<LoweredRow> lowering;
    lowering.lower = [](kelvane_game_assets::source_document::OrderedSourceElement element,
                        const ParsedUiTemplates&) -> tl::expected<LoweredRow, UiDiagnostic> {
        const std::string name = element.attribute("name")->str();
        if (name == "Broken")
            return tl::unexpected(UiDiagnostic{"ui/lowering", "broken row"});
        return LoweredRow{name, {}};
    };
    lowering.copy_named = [](LoweredRow& row, const ParsedUiTemplates& all, const std::set<std::string>& names) {
        for (const std::string& name : names) {
            if (all.contains(name))
                row.copied.push_back(name);
        }
    };
    UiWinnerMaps winners;
    winners.image_winners = {{"k", "v"}};

    const std::set<std::string> names = {"Alpha", "Beta"};
    std::optional<UiDiagnostic> error;
    ResolvedRowTemplateCursor<LoweredRow> cursor(names, templates, winners, lowering, error);
    const auto alpha = next_resolved_row_template(cursor);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->row_path, "ui/template/alpha#row");
    EXPECT_EQ(alpha->row_id, stable_id_from_name("ui/template/alpha#row"));
    EXPECT_EQ(alpha->row.template_name, "Alpha");
    EXPECT_EQ(alpha->row.copied, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(alpha->winners, winners);
    EXPECT_TRUE(next_resolved_row_template(cursor));
    EXPECT_FALSE(next_resolved_row_template(cursor));
    EXPECT_FALSE(error);

    const std::set<std::string> with_missing = {"Alpha", "Gamma\\X", "Zeta"};
    std::optional<UiDiagnostic> missing;
    ResolvedRowTemplateCursor<LoweredRow> stops(with_missing, templates, winners, lowering, missing);
    EXPECT_TRUE(next_resolved_row_template(stops));
    EXPECT_FALSE(next_resolved_row_template(stops));
    EXPECT_FALSE(next_resolved_row_template(stops));
    EXPECT_EQ(missing, (UiDiagnostic{"ui/template-resolution", "list row template \"Gamma\\\\X\" does not resolve"}));

    const std::set<std::string> broken = {"Broken"};
    std::optional<UiDiagnostic> failed;
    ResolvedRowTemplateCursor<LoweredRow> lowering_fails(broken, templates, winners, lowering, failed);
    EXPECT_FALSE(next_resolved_row_template(lowering_fails));
    EXPECT_EQ(failed, (UiDiagnostic{"ui/lowering", "broken row"}));
}

TEST(UiRowTemplates, RowPathsAreLowerCaseBelowTheTemplateFolder) {
    EXPECT_EQ(ui_template_row_path("\\\\Lists\\ZooRow"), "ui/template/lists/zoorow#row");
    EXPECT_EQ(ui_template_row_path("a"), "ui/template/a#row");
}

}  // namespace
