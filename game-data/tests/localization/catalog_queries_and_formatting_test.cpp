// Catalogue queries through the precedence index, month names, money and message formatting, and the readiness
// check, over real catalogues in the engine's asset collection.
#include "game-data/localization/catalog_queries_and_formatting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/memory_source.hpp"
#include "game-assets/localization/localization_asset_types.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_data::localization {
namespace {

using kelvane_game_assets::localization::LocalizationAsset;
using kelvane_game_assets::localization::LocalizedEntry;
using kelvane_game_assets::localization::LocalizedRichNode;
using stable_id::stable_id_from_name;
using Kind = LocalizedMessageStatusKind;

// The fields of the precedence index that the queries read.
struct TestPrecedenceIndex {
    std::optional<std::uint64_t> listing_revision;
    std::vector<engine::Handle<LocalizationAsset>> handles;
    std::map<StableId, engine::Handle<LocalizationAsset>> providers;
    bool needs_rebuild = false;
};

LocalizedEntry entry(std::string_view key, std::string_view text, std::vector<LocalizedMessagePiece> pieces = {}) {
    LocalizedEntry e;
    e.source_key = std::string(key);
    e.key = stable_id::stable_id_from_source_key(key);
    e.text = std::string(text);
    e.message_pieces = std::move(pieces);
    return e;
}

LocalizationAsset catalog(std::vector<LocalizedEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return LocalizationAsset{"en-US", std::move(entries), {}};
}

LocalizedMessagePiece literal(std::string_view text) {
    return {LocalizedMessagePiece::Literal{std::string(text)}};
}
LocalizedMessagePiece placeholder(LocalizedArgumentKind kind, std::uint8_t index) {
    return {LocalizedMessagePiece::Argument{kind, index}};
}

class CatalogQueries : public ::testing::Test {
protected:
    engine::Assets<LocalizationAsset> assets{
        std::make_shared<engine::AssetHandleProvider>(engine::type_id<LocalizationAsset>(), "LocalizationAsset")};
    TestPrecedenceIndex index{1, {}, {}, false};

    // Adds a catalogue at the end of the precedence order and makes it the provider of its keys.
    engine::Handle<LocalizationAsset> add(LocalizationAsset asset) {
        engine::Handle<LocalizationAsset> handle = assets.add(std::move(asset));
        for (const LocalizedEntry& e : assets.get(handle.id())->entries)
            index.providers.insert_or_assign(e.key, handle);
        index.handles.push_back(handle);
        return handle;
    }

    LocalizationLookup<TestPrecedenceIndex, LocalizationAsset> lookup() const { return {index, assets}; }
};

TEST_F(CatalogQueries, EntrySearchFindsEveryKeyAndOnlyExactKeys) {
    std::vector<LocalizedEntry> entries;
    for (int i = 0; i < 37; ++i)
        entries.push_back(entry("help:topic_" + std::to_string(i), "text " + std::to_string(i)));
    const LocalizationAsset asset = catalog(std::move(entries));
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(find_catalog_text(asset, stable_id::stable_id_from_source_key("help:topic_" + std::to_string(i))),
                  "text " + std::to_string(i));
    EXPECT_EQ(find_catalog_entry(asset, stable_id_from_name("help:topic_37")), nullptr);
    StableId beyond_every_key;
    beyond_every_key.bytes.fill(0xFF);
    EXPECT_EQ(find_catalog_entry(asset, beyond_every_key), nullptr);
    EXPECT_EQ(find_catalog_entry(asset, StableId{}), nullptr);
    EXPECT_EQ(find_catalog_entry(catalog({}), StableId{}), nullptr);
}

TEST_F(CatalogQueries, AnswersFromTheProviderOnlyWithoutFallback) {
    LocalizedEntry rich = entry("ui:title", "Zoo");
    LocalizedRichNode node;
    node.text = "Zoo";
    rich.rich_nodes.push_back(node);
    rich.style.bold = true;
    const auto first = add(catalog({rich, entry("ui:shared", "first")}));
    const auto second = add(catalog({entry("ui:shared", "second"), entry("ui:other", "other")}));

    EXPECT_EQ(find_localized_text(lookup(), stable_id_from_name("ui:shared")), "second");
    ASSERT_NE(find_localized_rich_nodes(lookup(), stable_id_from_name("ui:title")), nullptr);
    EXPECT_EQ(find_localized_rich_nodes(lookup(), stable_id_from_name("ui:title"))->front().text, "Zoo");
    ASSERT_NE(find_localized_text_style(lookup(), stable_id_from_name("ui:title")), nullptr);
    EXPECT_TRUE(find_localized_text_style(lookup(), stable_id_from_name("ui:title"))->bold);
    EXPECT_EQ(find_localization_catalog_for_key(lookup(), stable_id_from_name("ui:title")), assets.get(first.id()));

    // While catalogues reload the index may name one that lacks the key: no answer, though another holds it.
    index.providers.insert_or_assign(stable_id_from_name("ui:title"), second);
    EXPECT_EQ(find_localized_text(lookup(), stable_id_from_name("ui:title")), std::nullopt);
    EXPECT_EQ(find_localized_rich_nodes(lookup(), stable_id_from_name("ui:title")), nullptr);
    EXPECT_EQ(find_localized_text_style(lookup(), stable_id_from_name("ui:title")), nullptr);

    // A key without a provider, and a provider whose catalogue is no longer in the collection.
    EXPECT_EQ(find_localized_text(lookup(), stable_id_from_name("ui:missing")), std::nullopt);
    assets.remove(second.id());
    EXPECT_EQ(find_localized_text(lookup(), stable_id_from_name("ui:shared")), std::nullopt);
    EXPECT_EQ(find_localization_catalog_for_key(lookup(), stable_id_from_name("ui:other")), nullptr);
}

TEST_F(CatalogQueries, MonthNamesComeFromTheHighestPrecedenceCatalogThatHasThem) {
    add(catalog({entry("locale:may", "May"), entry("locale:december", "December"), entry("locale:january", "Jan")}));
    const auto unloaded = add(catalog({entry("locale:january", "never")}));
    add(catalog({entry("locale:may", "Mai")}));
    assets.remove(unloaded.id());
    index.providers.clear();  // month names do not go through the providers

    EXPECT_EQ(find_localized_month_name(lookup(), 5), "Mai");
    EXPECT_EQ(find_localized_month_name(lookup(), 12), "December");
    EXPECT_EQ(find_localized_month_name(lookup(), 1), "Jan");
    EXPECT_EQ(find_localized_month_name(lookup(), 2), std::nullopt);
    for (const std::uint32_t month : {0u, 13u, 255u})
        EXPECT_EQ(find_localized_month_name(lookup(), month), std::nullopt) << month;

    const LocalizationAsset year = catalog({entry("LOCALE:December", "Dez")});
    EXPECT_EQ(localized_month_name_in_catalog(year, 12), "Dez");
    EXPECT_EQ(localized_month_name_in_catalog(year, 0), std::nullopt);
    EXPECT_EQ(localized_month_name_in_catalog(year, 11), std::nullopt);
}

TEST(MoneyFormatting, GroupsWholeUnitsAndWritesOrDropsCents) {
    struct Case {
        std::int64_t cents;
        bool show_cents;
        std::string_view expected;
    };
    const Case cases[] = {
        {0, true, "$0.00"},
        {5, true, "$0.05"},
        {-5, true, "-$0.05"},
        {99999, true, "$999.99"},
        {100000, true, "$1,000.00"},
        {123456, true, "$1,234.56"},
        {100000000, true, "$1,000,000.00"},
        {12399, false, "$123"},
        {100099, false, "$1,000"},
        {-100099, false, "-$1,000"},
        {99, false, "$0"},
        {std::numeric_limits<std::int64_t>::max(), true, "$92,233,720,368,547,758.07"},
        {std::numeric_limits<std::int64_t>::min(), true, "-$92,233,720,368,547,758.08"},
    };
    for (const Case& c : cases) {
        std::string out = "> ";
        format_money_cents("$", c.cents, c.show_cents, out);
        EXPECT_EQ(out, "> " + std::string(c.expected)) << c.cents;
    }
}

TEST(MoneyFormatting, WholeDollarsDropCentsTowardZero) {
    struct Case {
        std::int64_t cents;
        const char* expected;
    };
    const Case cases[] = {
        {0, "$0"},
        {-99, "$0"},
        {99, "$0"},
        {-100, "-$1"},
        {-250, "-$2"},
        {100000, "$1,000"},
        {100500, "$1,005"},
        {123456789, "$1,234,567"},
        {std::numeric_limits<std::int64_t>::max(), "$92,233,720,368,547,758"},
        {std::numeric_limits<std::int64_t>::min(), "-$92,233,720,368,547,758"},
    };
    for (const Case& c : cases) {
        std::string out = "> ";
        write_cents_as_whole_dollars(out, c.cents);
        EXPECT_EQ(out, "> " + std::string(c.expected)) << c.cents;
    }
}

TEST_F(CatalogQueries, MoneyUsesTheLocalisedSymbolOrDollar) {
    std::string out;
    append_localized_money(lookup(), 5, true, out);
    EXPECT_EQ(out, "$0.05");

    add(catalog({entry("locale:currency_symbol", "\xE2\x82\xAC")}));
    out.clear();
    append_localized_money(lookup(), -123456, true, out);
    EXPECT_EQ(out,
              "-\xE2\x82\xAC"
              "1,234.56");
}

TEST(MessageFormatting, FillsPlaceholdersAndStopsAtTheFirstThatCannotBeFilled) {
    using A = LocalizedMessageArgument;
    struct Case {
        std::vector<LocalizedMessagePiece> pieces;
        std::vector<A> arguments;
        std::string_view expected_text;
        LocalizedMessageStatus expected_status;
    };
    const Case cases[] = {
        {{placeholder(LocalizedArgumentKind::Text, 0), literal(" has "),
          placeholder(LocalizedArgumentKind::Integer, 1)},
         {A::text("Leo")},
         "Leo has ",
         {Kind::MissingArgument, 1}},
        {{literal("Cost: "), placeholder(LocalizedArgumentKind::Integer, 0), literal(" dollars")},
         {A::text("12")},
         "Cost: ",
         {Kind::ArgumentKindMismatch, 0}},
        {{placeholder(LocalizedArgumentKind::Integer, 0), literal("/"), placeholder(LocalizedArgumentKind::Float, 1)},
         {A::integer(-1234), A::floating(2.5)},
         "-1234/2.5",
         {Kind::Formatted, 0}},
        {{placeholder(LocalizedArgumentKind::Float, 1), literal(" "), placeholder(LocalizedArgumentKind::Float, 0)},
         {A::floating(3.0), A::floating(0.1)},
         "0.1 3",
         {Kind::Formatted, 0}},
        {{placeholder(LocalizedArgumentKind::Float, 0), literal(","), placeholder(LocalizedArgumentKind::Float, 1),
          literal(","), placeholder(LocalizedArgumentKind::Float, 2), literal(","),
          placeholder(LocalizedArgumentKind::Float, 3)},
         {A::floating(std::nan("")), A::floating(std::numeric_limits<double>::infinity()),
          A::floating(-std::numeric_limits<double>::infinity()), A::floating(1e21)},
         "NaN,inf,-inf,1000000000000000000000",
         {Kind::Formatted, 0}},
        {{placeholder(LocalizedArgumentKind::Float, 0)}, {A::floating(1.5e-7)}, "0.00000015", {Kind::Formatted, 0}},
        {{placeholder(LocalizedArgumentKind::Text, 2)}, {A::text("a"), A::text("b")}, "", {Kind::MissingArgument, 2}},
        {{literal("50%")}, {}, "50%", {Kind::Formatted, 0}},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(format_localized_message_pieces(c.pieces, c.arguments, out), c.expected_status) << c.expected_text;
        EXPECT_EQ(out, c.expected_text);
    }
}

TEST_F(CatalogQueries, MessagesAreFoundThroughTheIndex) {
    add(catalog({entry("confirm:sell", "Sell %d?",
                       {literal("Sell "), placeholder(LocalizedArgumentKind::Integer, 0), literal("?")})}));
    const LocalizedMessageArgument count = LocalizedMessageArgument::integer(3);
    std::string out = "[";
    EXPECT_EQ(format_localized_message_with_currency(lookup(), stable_id_from_name("confirm:sell"), {&count, 1}, out),
              (LocalizedMessageStatus{Kind::Formatted, 0}));
    EXPECT_EQ(out, "[Sell 3?");
    out = "[";
    EXPECT_EQ(format_localized_message_with_currency(lookup(), stable_id_from_name("confirm:buy"), {&count, 1}, out),
              (LocalizedMessageStatus{Kind::NotFound, 0}));
    EXPECT_EQ(out, "[");
}

// Loads "*.loc" files as catalogues; a file whose text is "fail" fails to load.
class TestCatalogLoader final : public engine::AssetLoader<LocalizationAsset> {
public:
    std::vector<std::string> extensions() const override { return {"loc"}; }
    tl::expected<LocalizationAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                                   engine::LoadContext&) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
        const std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (text == "fail")
            return tl::unexpected(engine::AssetLoaderError{"source document contains no English localization"});
        return catalog({entry("ui:text", text)});
    }
};

class CatalogReadinessWithServer : public ::testing::Test {
protected:
    CatalogReadinessWithServer() {
        app.add_plugins(engine::MinimalPlugins().build());
        engine::register_asset_source(app, engine::AssetSourceId(), memory.builder());
        app.add_plugins(engine::AssetPlugin(engine::AssetPluginSettings{}));
        engine::init_asset<LocalizationAsset>(app);
        engine::register_asset_loader(app, TestCatalogLoader());
        app.finish();
    }

    const engine::AssetServer& server() { return app.world().resource<engine::AssetServer>(); }
    const engine::Assets<LocalizationAsset>& assets() {
        return app.world().resource<engine::Assets<LocalizationAsset>>();
    }

    bool settle(const std::vector<engine::Handle<LocalizationAsset>>& handles) {
        for (int i = 0; i < 2000; ++i) {
            const bool settled = std::all_of(handles.begin(), handles.end(), [&](const auto& handle) {
                const auto kind = server().load_state(handle.id().untyped()).kind;
                return kind == engine::LoadStateKind::Loaded || kind == engine::LoadStateKind::Failed;
            });
            if (settled)
                return true;
            app.update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    engine::MemoryAssetSource memory;
    engine::App app;
};

TEST_F(CatalogReadinessWithServer, WithoutCatalogsOnlyTheListingAndRebuildDecide) {
    struct Case {
        std::optional<std::uint64_t> revision;
        bool needs_rebuild;
        bool pending;
    };
    for (const Case c : {Case{std::nullopt, false, true}, Case{3, true, true}, Case{3, false, false}}) {
        const TestPrecedenceIndex index{c.revision, {}, {}, c.needs_rebuild};
        EXPECT_EQ(localization_catalogs_pending(index, server(), assets()), c.pending);
    }
}

TEST_F(CatalogReadinessWithServer, AFailedCatalogCountsAsFinishedWithoutEndingTheWaitForOthers) {
    memory.insert("lang/1033/a.loc", "alpha");
    memory.insert("lang/1033/b.loc", "fail");
    TestPrecedenceIndex index{7, {}, {}, false};
    index.handles.push_back(server().load<LocalizationAsset>("lang/1033/b.loc"));
    ASSERT_TRUE(settle(index.handles));
    // The failed catalogue alone: nothing more will appear.
    EXPECT_FALSE(localization_catalogs_pending(index, server(), assets()));
    // A second catalogue still loading (by identifier, never inserted yet) keeps the wait going.
    index.handles.push_back(engine::Handle<LocalizationAsset>::weak(engine::AssetId<LocalizationAsset>::uuid(3, 4)));
    EXPECT_TRUE(localization_catalogs_pending(index, server(), assets()));
    // A loaded one beside the failed one, once rebuilt: done.
    index.handles.pop_back();
    index.handles.push_back(server().load<LocalizationAsset>("lang/1033/a.loc"));
    ASSERT_TRUE(settle(index.handles));
    EXPECT_FALSE(localization_catalogs_pending(index, server(), assets()));
    index.needs_rebuild = true;
    EXPECT_TRUE(localization_catalogs_pending(index, server(), assets()));
}

TEST_F(CatalogReadinessWithServer, PendingUntilEveryCatalogIsPresentAndRebuilt) {
    memory.insert("lang/1033/a.loc", "alpha");
    TestPrecedenceIndex index{7, {}, {}, true};
    index.handles.push_back(server().load<LocalizationAsset>("lang/1033/a.loc"));
    ASSERT_TRUE(settle(index.handles));
    EXPECT_TRUE(localization_catalogs_pending(index, server(), assets()));  // rebuild outstanding
    index.needs_rebuild = false;
    EXPECT_FALSE(localization_catalogs_pending(index, server(), assets()));

    // A catalogue by identifier has no load state: it is waited for only until it is in the collection.
    index.handles.push_back(engine::Handle<LocalizationAsset>::weak(engine::AssetId<LocalizationAsset>::uuid(1, 2)));
    EXPECT_TRUE(localization_catalogs_pending(index, server(), assets()));
    app.world().resource<engine::Assets<LocalizationAsset>>().insert(engine::AssetId<LocalizationAsset>::uuid(1, 2),
                                                                     catalog({}));
    EXPECT_FALSE(localization_catalogs_pending(index, server(), assets()));
}

}  // namespace
}  // namespace kelvane_game_data::localization
