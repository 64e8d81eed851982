// The localisation precedence index: English catalogues of the archive listing in path order, the provider of each
// key, failed catalogues that must not hold back the others, when catalogue events rebuild it, and archive switches.
#include <gtest/gtest.h>

#include <string>

#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/localization/localization_asset_plugin.hpp"
#include "game-assets/localization/localization_precedence_index.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace {

using namespace kelvane_game_assets::localization;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using kelvane_game_data::stable_id::stable_id_from_source_key;

std::string catalogue(std::string_view key, std::string_view text) {
    return "<r><LOC_STRING _locID=\"" + std::string(key) + "\">" + std::string(text) + "</LOC_STRING></r>";
}

const LocalizationPrecedenceIndex& index_of(AssetTestApp& app) {
    return app.world().resource<LocalizationPrecedenceIndex>();
}

// The text the index gives for a key, or "-" when no catalogue provides it.
std::string text_of(AssetTestApp& app, std::string_view key) {
    const auto& index = index_of(app);
    const auto provider = index.providers.find(stable_id_from_source_key(key));
    if (provider == index.providers.end())
        return "-";
    const auto* asset = app.world().resource<engine::Assets<LocalizationAsset>>().get(provider->second);
    for (const LocalizedEntry& entry : asset->entries)
        if (entry.key == provider->first)
            return entry.text;
    return "?";
}

bool rebuilt(engine::World& world) {
    return !world.resource<LocalizationPrecedenceIndex>().needs_rebuild;
}

TEST(LocalizationPrecedenceIndex, TheCatalogueLatestInPathOrderProvidesAKey) {
    TestInstallation installation;
    installation
        .archive("base.fpk", {{"lang/1033/b.xml", catalogue("help:intro", "from b")},
                              {"lang/1033/a.xml", catalogue("help:intro", "base a")},
                              {"lang/1036/a.xml", catalogue("help:intro", "french")},
                              {"lang/EN/c.xml", catalogue("help:intro", "en")},
                              {"ui/lang.xml", catalogue("help:intro", "ui")}})
        .archive("mod.fpk", {{"Lang/1033/A.xml", catalogue("help:only_a", "mod a")}});
    AssetTestApp app(installation);
    app.app().add_plugins(LocalizationAssetPlugin{});
    app.update();
    EXPECT_EQ(index_of(app).handles.size(), 2u);
    EXPECT_EQ(index_of(app).listing_revision, 0u);

    ASSERT_TRUE(app.run_until(rebuilt));
    EXPECT_EQ(text_of(app, "Help:Intro"), "from b");
    EXPECT_EQ(text_of(app, "help:only_a"), "mod a");
    EXPECT_EQ(index_of(app).providers.size(), 2u);
}

TEST(LocalizationPrecedenceIndex, AFailedCatalogueDoesNotHoldBackTheOthers) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"lang/1033/a.xml", catalogue("a", "A")},
                                      {"lang/1033/b.xml", "<r><LOC_STRING>no id</LOC_STRING></r>"},
                                      {"lang/1033/c.xml", catalogue("c", "C")}});
    AssetTestApp app(installation);
    app.app().add_plugins(LocalizationAssetPlugin{});
    ASSERT_TRUE(app.run_until([](engine::World& world) {
        return world.resource<LocalizationPrecedenceIndex>().listing_revision.has_value() && rebuilt(world);
    }));
    EXPECT_EQ(index_of(app).handles.size(), 3u);
    EXPECT_EQ(text_of(app, "a"), "A");
    EXPECT_EQ(text_of(app, "c"), "C");
}

TEST(LocalizationPrecedenceIndex, SwitchingAnArchiveCollectsTheCataloguesAgain) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"lang/1033/a.xml", catalogue("a", "A")}})
        .archive("mod.fpk", {{"lang/1033/m.xml", catalogue("m", "M")}});
    AssetTestApp app(installation);
    app.app().add_plugins(LocalizationAssetPlugin{});
    ASSERT_TRUE(app.run_until([](engine::World& world) {
        return world.resource<LocalizationPrecedenceIndex>().listing_revision.has_value() && rebuilt(world);
    }));
    EXPECT_EQ(text_of(app, "m"), "M");

    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.source(), 1, false));
    app.update();
    EXPECT_EQ(index_of(app).handles.size(), 1u);
    EXPECT_EQ(index_of(app).listing_revision, 1u);
    ASSERT_TRUE(app.run_until(rebuilt));
    EXPECT_EQ(text_of(app, "m"), "-");
    EXPECT_EQ(text_of(app, "a"), "A");
}

TEST(LocalizationPrecedenceIndex, WithoutEnglishDocumentsNothingIsProvided) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"lang/1036/a.xml", catalogue("a", "A")}});
    AssetTestApp app(installation);
    app.app().add_plugins(LocalizationAssetPlugin{});
    app.update(3);
    EXPECT_TRUE(index_of(app).handles.empty());
    EXPECT_TRUE(index_of(app).providers.empty());
    EXPECT_FALSE(index_of(app).needs_rebuild);
}

TEST(LocalizationPrecedenceIndex, AnIndexTheWorldHoldsStaysAsItIs) {
    TestInstallation installation;
    AssetTestApp app(installation);
    app.world().insert_resource(LocalizationPrecedenceIndex{7, {}, {}, true});
    app.app().add_plugins(LocalizationAssetPlugin{});
    EXPECT_EQ(index_of(app).listing_revision, 7u);
    EXPECT_TRUE(index_of(app).needs_rebuild);
}

// A failed catalogue counts as ended (it must not blank every text), but one still loading holds the rebuild back
// and the previous providers stay in use meanwhile.
TEST(LocalizationPrecedenceIndex, ACatalogueStillLoadingKeepsThePreviousProviders) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"lang/1033/a.xml", catalogue("a", "A")}});
    AssetTestApp app(installation);
    app.app().add_plugins(LocalizationAssetPlugin{});
    ASSERT_TRUE(app.run_until([](engine::World& world) {
        return world.resource<LocalizationPrecedenceIndex>().listing_revision.has_value() && rebuilt(world);
    }));
    const engine::Handle<LocalizationAsset> never_loads =
        engine::Handle<LocalizationAsset>::weak(engine::AssetId<LocalizationAsset>(engine::AssetIndex{1000, 0}));
    {
        LocalizationPrecedenceIndex& index = app.world().resource_mut<LocalizationPrecedenceIndex>().write();
        index.handles.push_back(never_loads);
        index.needs_rebuild = true;
    }
    app.update(3);
    EXPECT_TRUE(index_of(app).needs_rebuild);
    EXPECT_EQ(text_of(app, "a"), "A");

    app.world().resource_mut<LocalizationPrecedenceIndex>().write().handles.pop_back();
    app.update();
    EXPECT_FALSE(index_of(app).needs_rebuild);
    EXPECT_EQ(text_of(app, "a"), "A");
}

TEST(LocalizationPrecedenceIndex, CatalogueEventsOtherThanUnusedRebuildIt) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"lang/1033/a.xml", catalogue("a", "A")}});
    AssetTestApp app(installation);
    app.app().add_plugins(LocalizationAssetPlugin{});
    ASSERT_TRUE(app.run_until([](engine::World& world) {
        return world.resource<LocalizationPrecedenceIndex>().listing_revision.has_value() && rebuilt(world);
    }));
    app.update(3);  // past the events of the catalogue's own load
    const auto providers = index_of(app).providers;
    const auto last_change = [&] { return app.world().resource_mut<LocalizationPrecedenceIndex>().last_changed(); };
    const engine::Tick before = last_change();

    app.world().write_message(engine::AssetEvent<LocalizationAsset>{
        engine::AssetEventKind::Unused, engine::AssetId<LocalizationAsset>(engine::AssetIndex{1000, 0})});
    app.update(2);
    EXPECT_EQ(last_change(), before) << "an asset no longer used changes nothing";

    // A catalogue that is not among the sources still causes a rebuild, which finds the same providers.
    LocalizationAsset outsider;
    outsider.entries.push_back(LocalizedEntry{});
    const auto added = app.world().resource_mut<engine::Assets<LocalizationAsset>>().write().add(std::move(outsider));
    app.update(2);
    EXPECT_NE(last_change(), before);
    EXPECT_FALSE(index_of(app).needs_rebuild);
    EXPECT_EQ(index_of(app).providers, providers);
}

}  // namespace
