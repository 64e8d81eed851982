// Localisation documents into catalogues: entries and their keys, text runs, rich nodes and their style, message
// pieces, the month-year format, and the English choice of the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/localization/localization_asset_loading.hpp"
#include "game-assets/localization/localization_asset_plugin.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace {

using namespace kelvane_game_assets::localization;
using kelvane_game_assets::source_document::OrderedSourceDocument;
using kelvane_game_data::stable_id::stable_id_from_source_key;
using Literal = LocalizedMessagePiece::Literal;
using Argument = LocalizedMessagePiece::Argument;

OrderedSourceDocument parse(std::string_view path, std::string_view xml) {
    auto document = kelvane_game_assets::source_document::parse_source_document(
        path, std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    if (!document)
        throw std::runtime_error(document.error().display());
    return std::move(*document);
}

// The English entries of a document given as the content of its root element.
tl::expected<std::vector<LocalizedEntry>, IoError> entries_of(std::string_view content,
                                                              std::string_view path = "lang/1033/ui.xml") {
    LocalizationCatalogues catalogues;
    const OrderedSourceDocument document = parse(path, "<root>" + std::string(content) + "</root>");
    if (auto collected = collect_localization_document(catalogues, document); !collected)
        return tl::unexpected(collected.error());
    auto assets = build_localization_assets(std::move(catalogues));
    return assets.empty() ? std::vector<LocalizedEntry>{} : std::move(assets.front().second.entries);
}

LocalizedEntry single_entry(std::string_view content) {
    auto entries = entries_of("<LOC_STRING _locID=\"k\">" + std::string(content) + "</LOC_STRING>");
    if (!entries || entries->size() != 1)
        throw std::runtime_error("expected one entry");
    return std::move(entries->front());
}

std::vector<LocalizedMessagePiece> pieces(std::string_view text) {
    auto parsed = parse_localized_message_pieces(text);
    if (!parsed)
        throw std::runtime_error(parsed.error().message);
    return *parsed;
}

TEST(LocalizationDocuments, EntriesAreKeyedByTheirNormalisedId) {
    const auto entries = entries_of(
        "<LOC_STRING _locID=\" Help/Intro \">first</LOC_STRING>"
        "<group><sub><LOC_STRING _locID=\"help\\intro\">second</LOC_STRING></sub></group>"
        "<LOC_STRING _locID=\"z\">last</LOC_STRING>");
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    const LocalizedEntry& intro =
        entries->front().key == stable_id_from_source_key("help/intro") ? entries->front() : entries->back();
    EXPECT_EQ(intro.source_key, "help\\intro");
    EXPECT_EQ(intro.text, "second");
    EXPECT_LT(entries->front().key, entries->back().key);

    const OrderedSourceDocument at_root = parse("lang/1033/r.xml", "<LOC_STRING _locID=\"r\">root</LOC_STRING>");
    LocalizationCatalogues catalogues;
    ASSERT_TRUE(collect_localization_document(catalogues, at_root).has_value());
    EXPECT_TRUE(catalogues.at("en-US").empty());
}

TEST(LocalizationDocuments, DocumentFailures) {
    const std::pair<std::string, std::string> failures[] = {
        {"<LOC_STRING _LOCID=\"x\">a</LOC_STRING>", "lang/1033/ui.xml contains LOC_STRING without _locID"},
        {"<LOC_STRING _locID=\"   \">a</LOC_STRING>", "lang/1033/ui.xml contains LOC_STRING without _locID"},
        {std::string("<LOC_STRING _locID=\"x\">") +
             [] {
                 std::string many;
                 for (int i = 0; i < 257; ++i)
                     many += "%d ";
                 return many;
             }() +
             "</LOC_STRING>",
         "localized text contains more than 256 format arguments"},
    };
    for (const auto& [content, message] : failures) {
        const auto entries = entries_of(content);
        ASSERT_FALSE(entries.has_value()) << content;
        EXPECT_EQ(entries.error().kind, kelvane_fpk::io::IoErrorKind::InvalidData);
        EXPECT_EQ(entries.error().message, message);
    }
    const auto no_locale = entries_of("", "ui/strings.xml");
    ASSERT_FALSE(no_locale.has_value());
    EXPECT_EQ(no_locale.error().message, "localization path ui/strings.xml has no recognized locale");
    EXPECT_TRUE(entries_of("").has_value());
}

TEST(LocalizationDocuments, TextRunsFollowTheWhiteSpaceRule) {
    const std::tuple<const char*, const char*, const char*> runs[] = {
        {"", "\n    Hello\n    world\n  ", "Hello world"},
        {"Lions and ", "Big cats", "Lions and Big cats"},
        {"Big", "\n cats\n", "Big cats"},
        {"", "  spaced  ", "  spaced  "},
        {"a", "\r\n\tb\r\n", "a b"},
    };
    for (const auto& [before, run, after] : runs) {
        std::string out = before;
        append_localized_text_run(out, run);
        EXPECT_EQ(out, after) << run;
    }
}

TEST(LocalizationDocuments, RichNodesAndLineBreaks) {
    const LocalizedEntry bold = single_entry("<b>Lions</b>");
    ASSERT_EQ(bold.rich_nodes.size(), 2u);
    EXPECT_EQ(bold.rich_nodes[0].kind, LocalizedRichNodeKind::Inline);
    EXPECT_TRUE(bold.rich_nodes[0].bold);
    EXPECT_EQ(bold.rich_nodes[1].text, "Lions");
    EXPECT_EQ(bold.rich_nodes[1].parent, 0u);
    EXPECT_EQ(bold.text, "Lions");
    EXPECT_TRUE(bold.style.bold);

    EXPECT_EQ(single_entry("A<br/>B").text, "A\nB");
    const LocalizedEntry paragraph = single_entry("A<P/>B");
    EXPECT_EQ(paragraph.text, "A\n\nB");
    EXPECT_TRUE(paragraph.rich_nodes[1].paragraph);
    EXPECT_EQ(paragraph.rich_nodes[1].kind, LocalizedRichNodeKind::LineBreak);

    // A run ending in white space keeps one space in its node, not in the entry's text.
    const LocalizedEntry trailing = single_entry("Big\t<i>cats</i>");
    EXPECT_EQ(trailing.text, "Bigcats");
    EXPECT_EQ(trailing.rich_nodes[0].text, "Big ");

    const LocalizedEntry nested = single_entry("<LOC_STRING _locID=\"inner\">x</LOC_STRING>");
    EXPECT_EQ(nested.text, "x");
    EXPECT_EQ(nested.rich_nodes[0].kind, LocalizedRichNodeKind::Inline);
}

TEST(LocalizationDocuments, ElementAttributes) {
    const auto node = [](std::string_view element) { return single_entry(element).rich_nodes.at(0); };

    EXPECT_EQ(node("<font r=\"255\" g=\"128\"/>").color, std::nullopt);
    EXPECT_EQ(node("<font r=\"255\" g=\"128\" b=\"0\" a=\"300\"/>").color,
              (std::array<std::uint8_t, 4>{255, 128, 0, 255}));
    EXPECT_EQ(node("<font r=\"1\" g=\"2\" b=\"3\" a=\"+4\"/>").color, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(node("<cell width=\"abc\" sw=\"12\"/>").width, 12.0f);
    EXPECT_EQ(node("<font size=\"9\"/>").font_size, 12.0f);
    EXPECT_EQ(node("<img image=\" \" texture=\"a.tga\"/>").image, std::nullopt);
    EXPECT_EQ(node("<img src=\"Art\\Icon.BMP\"/>").image, "art/icon.dds");
    EXPECT_EQ(node("<img bgimg=\"x.tga\" src=\"y.tga\"/>").image, "x.dds");
    EXPECT_EQ(node("<img/>").kind, LocalizedRichNodeKind::Image);
    EXPECT_EQ(node("<i shadowx=\"-3\"/>").shadow_offset, (std::array<std::int16_t, 2>{-3, 0}));
    EXPECT_EQ(node("<i shadowx=\"40000\"/>").shadow_offset, std::nullopt);
    EXPECT_EQ(node("<i shadowa=\"200\"/>").shadow_alpha, 200);
    EXPECT_EQ(node("<i pady=\"2\"/>").padding, (std::array<float, 2>{0, 2}));
    EXPECT_EQ(node("<i sx=\"1\" sy=\"2\" sw=\"3\"/>").source_rect, std::nullopt);
    EXPECT_EQ(node("<i sx=\"1\" sy=\"2\" sw=\"3\" sh=\"4\"/>").source_rect, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(node("<a href=\"\"/>").link, "");
    EXPECT_TRUE(node("<a/>").underline);
    EXPECT_EQ(node("<font name=\"  Comic \"/>").font_name, "Comic");
    EXPECT_EQ(node("<b name=\"Comic\"/>").font_name, std::nullopt);
    EXPECT_EQ(node("<font name=\"  \"/>").font_name, std::nullopt);
}

TEST(LocalizationDocuments, ImagePathsAndElementKinds) {
    EXPECT_EQ(localized_image_dds_path(" Textures\\Icons\\Lion.TGA "), "textures/icons/lion.dds");
    EXPECT_EQ(localized_image_dds_path("ui/panel"), "ui/panel.dds");
    EXPECT_EQ(localized_image_dds_path("art.new/panel"), "art.dds");
    EXPECT_EQ(classify_localized_rich_element("CELL"), LocalizedRichNodeKind::Cell);
    EXPECT_EQ(classify_localized_rich_element("Image"), LocalizedRichNodeKind::Image);
    EXPECT_EQ(classify_localized_rich_element("LineBreak"), LocalizedRichNodeKind::LineBreak);
    EXPECT_EQ(classify_localized_rich_element("span"), LocalizedRichNodeKind::Inline);
}

TEST(LocalizationDocuments, StyleOfCells) {
    const LocalizedEntry cells = single_entry(
        "<font name=\"A\" size=\"3\"/><cell width=\"20\"/><cell padx=\"4\" pady=\"2\"/>"
        "<cell image=\"Icons\\Star.tga\" width=\"16\" height=\"16\"/><cell padx=\"9\" width=\"50\"/>");
    EXPECT_EQ(cells.style.cell_image, "icons/star.dds");
    EXPECT_EQ(cells.style.cell_image_offset, (std::array<float, 2>{20, 0}));
    EXPECT_EQ(cells.style.cell_image_size, (std::array<float, 2>{16, 16}));
    EXPECT_EQ(cells.style.text_offset, (std::array<float, 2>{24, 2}));
    EXPECT_EQ(cells.style.font_name, "A");
    EXPECT_EQ(cells.style.font_size, 4.0f);

    const LocalizedEntry no_image = single_entry("<cell width=\"10\"/><cell padx=\"1\" pady=\"5\" width=\"7\"/>");
    EXPECT_EQ(no_image.style.cell_image, std::nullopt);
    EXPECT_EQ(no_image.style.cell_image_offset, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(no_image.style.text_offset, (std::array<float, 2>{8, 5}));
}

TEST(LocalizationDocuments, MessagePieces) {
    EXPECT_EQ(pieces("Cost: %d dollars"),
              (std::vector<LocalizedMessagePiece>{
                  {Literal{"Cost: "}}, {Argument{LocalizedArgumentKind::Integer, 0}}, {Literal{" dollars"}}}));
    EXPECT_EQ(pieces("%name% has %5.1f kg"),
              (std::vector<LocalizedMessagePiece>{{Argument{LocalizedArgumentKind::Text, 0}},
                                                  {Literal{" has "}},
                                                  {Argument{LocalizedArgumentKind::Float, 1}},
                                                  {Literal{" kg"}}}));
    EXPECT_EQ(pieces("50%%"), (std::vector<LocalizedMessagePiece>{{Literal{"50%"}}}));
    EXPECT_EQ(pieces("100% done"),
              (std::vector<LocalizedMessagePiece>{
                  {Literal{"100"}}, {Argument{LocalizedArgumentKind::Integer, 0}}, {Literal{"one"}}}));
    EXPECT_EQ(pieces("up %12"), (std::vector<LocalizedMessagePiece>{{Literal{"up %12"}}}));
    EXPECT_EQ(pieces("100%"), (std::vector<LocalizedMessagePiece>{{Literal{"100%"}}}));
    EXPECT_EQ(pieces("%ld %s %é!"), (std::vector<LocalizedMessagePiece>{{Argument{LocalizedArgumentKind::Integer, 0}},
                                                                        {Literal{" "}},
                                                                        {Argument{LocalizedArgumentKind::Text, 1}},
                                                                        {Literal{" "}},
                                                                        {Argument{LocalizedArgumentKind::Text, 2}},
                                                                        {Literal{"!"}}}));
    // A letter conversion followed by "%" reads as a named placeholder.
    EXPECT_EQ(pieces("%d%d"),
              (std::vector<LocalizedMessagePiece>{{Argument{LocalizedArgumentKind::Text, 0}}, {Literal{"d"}}}));
    std::string many;
    for (int i = 0; i < 256; ++i)
        many += " %g";
    const auto at_limit = pieces(many);
    ASSERT_EQ(at_limit.size(), 512u);
    EXPECT_EQ(at_limit.back(), (LocalizedMessagePiece{Argument{LocalizedArgumentKind::Float, 255}}));
}

TEST(LocalizationDocuments, MonthYearFormat) {
    using Piece = MonthYearFormatPiece;
    EXPECT_EQ(parse_month_year_format("MMMM yyyy"),
              (std::vector<Piece>{{Piece::Month{}}, {Piece::Literal{" "}}, {Piece::Year{}}}));
    EXPECT_EQ(
        parse_month_year_format("'Month' M/yy"),
        (std::vector<Piece>{{Piece::Literal{"Month "}}, {Piece::Month{}}, {Piece::Literal{"/"}}, {Piece::Year{}}}));
    EXPECT_EQ(parse_month_year_format("y''y"), (std::vector<Piece>{{Piece::Year{}}, {Piece::Year{}}}));

    LocalizationCatalogues catalogues;
    ASSERT_TRUE(collect_localization_document(
                    catalogues,
                    parse("lang/1033/l.xml", "<r><LOC_STRING _locID=\"LOCALE:Month_Year\">yyyy MM</LOC_STRING></r>"))
                    .has_value());
    const auto assets = build_localization_assets(std::move(catalogues));
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0].first, "en-US");
    EXPECT_EQ(assets[0].second.month_year_format,
              (std::vector<Piece>{{Piece::Year{}}, {Piece::Literal{" "}}, {Piece::Month{}}}));
    EXPECT_TRUE(entries_of("<LOC_STRING _locID=\"x\">y</LOC_STRING>").has_value());
}

TEST(LocalizationAssetLoader, KeepsOnlyEnglishCatalogues) {
    game_assets_test::TestInstallation installation;
    const std::string document = "<r><LOC_STRING _locID=\"a\">A</LOC_STRING></r>";
    installation.archive("a.fpk", {{"lang/1033/a.xml", document},
                                   {"lang/2057/a.xml", document},
                                   {"lang/EN/a.xml", document},
                                   {"lang/1033/broken.xml", "<r><LOC_STRING>x</LOC_STRING></r>"}});
    game_assets_test::AssetTestApp app(installation);
    engine::init_asset<LocalizationAsset>(app.app());
    engine::register_asset_loader(app.app(), LocalizationAssetLoader{});
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto english = server.load<LocalizationAsset>("lang/1033/a.xml");
    const auto british = server.load<LocalizationAsset>("lang/2057/a.xml");
    const auto bare = server.load<LocalizationAsset>("lang/EN/a.xml");
    const auto broken = server.load<LocalizationAsset>("lang/1033/broken.xml");
    ASSERT_TRUE(app.run_until([&](engine::World&) {
        for (const auto* handle : {&english, &british, &bare, &broken})
            if (server.load_state(handle->id().untyped()).is_loading())
                return false;
        return true;
    }));
    const auto* catalogue = app.world().resource<engine::Assets<LocalizationAsset>>().get(english);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->locale, "en-US");
    EXPECT_EQ(catalogue->entries.at(0).text, "A");
    for (const auto* handle : {&british, &bare}) {
        const auto state = server.load_state(handle->id().untyped());
        ASSERT_TRUE(state.is_failed());
        EXPECT_NE(state.error->detail.find("source document contains no English localization"), std::string::npos);
    }
    const auto broken_state = server.load_state(broken.id().untyped());
    ASSERT_TRUE(broken_state.is_failed());
    EXPECT_NE(broken_state.error->detail.find("contains LOC_STRING without _locID"), std::string::npos);
}

}  // namespace
