// The species document set: which listed paths are species documents, and the refresh that starts loading them
// batch by batch while a world loads or plays, again whenever the archive set changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/species/species_asset_plugin.hpp"
#include "game-assets/species/species_asset_set.hpp"
#include "game-assets/species/species_asset_set_refresh.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::species;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using kelvane_game_assets::application_lifecycle::GamePhase;

struct SpeciesSetApp {
    explicit SpeciesSetApp(TestInstallation& installation) : app(installation) {
        kelvane_game_assets::application_lifecycle::register_game_phase(app.app());
        app.app().add_plugins(SpeciesAssetPlugin{});
    }
    // The transition step runs after PreUpdate, so the refresh sees the new phase from the next frame.
    void enter(GamePhase phase) {
        app.world().resource_mut<engine::NextState<GamePhase>>().write().set(phase);
        app.update(2);
    }
    const SpeciesAssets& species() { return app.world().resource<SpeciesAssets>(); }
    std::vector<std::string> requested() {
        std::vector<std::string> paths;
        for (const auto& handle : species().species_handles)
            paths.push_back(handle.path()->path());
        return paths;
    }
    std::vector<std::string> pending() { return {species().pending_paths.begin(), species().pending_paths.end()}; }

    AssetTestApp app;
};

TEST(SpeciesAssetSetRefresh, SpeciesDocumentPaths) {
    for (const char* path : {"ENTITIES\\UNITS\\ANIMALS\\AI\\LION.XML", "entities/units/animals/ai/cats/lion.xml",
                             "entities/units/animals/ai/a.b.Xml"})
        EXPECT_TRUE(is_species_document_path(path)) << path;
    for (const char* path :
         {"entities/units/animals/lion.xml", "entities/units/animals/ai/lion.tsk", "entities/units/animals/ai/",
          "entities/units/animals/ai/.xml", "entities/units/animals/ai", "x/entities/units/animals/ai/lion.xml", ""})
        EXPECT_FALSE(is_species_document_path(path)) << path;
}

TEST(SpeciesAssetSetRefresh, ARefreshQueuesTheListingAndRequestsTheFirstBatch) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (char c = 'a'; c < 'a' + 10; ++c)
        entries.emplace_back(std::string("entities/units/animals/ai/") + c + ".xml", "<entity/>");
    entries.emplace_back("entities/units/animals/ai/a.tsk", "");
    TestInstallation installation;
    installation.archive("base.fpk", entries);
    SpeciesSetApp app(installation);
    app.enter(GamePhase::MapSelection);
    EXPECT_FALSE(app.species().loaded_revision.has_value());

    app.enter(GamePhase::Loading);
    EXPECT_EQ(app.species().loaded_revision, 0u);
    EXPECT_TRUE(app.species().loading);
    EXPECT_FALSE(app.species().indexed);
    const std::string folder = "entities/units/animals/ai/";
    EXPECT_EQ(app.requested(),
              (std::vector<std::string>{folder + "a.xml", folder + "b.xml", folder + "c.xml", folder + "d.xml"}));
    EXPECT_EQ(app.pending(), (std::vector<std::string>{folder + "e.xml", folder + "f.xml", folder + "g.xml",
                                                       folder + "h.xml", folder + "i.xml", folder + "j.xml"}));
}

TEST(SpeciesAssetSetRefresh, AnUnchangedArchiveSetWritesNothing) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"entities/units/animals/ai/lion.xml", "<entity/>"}});
    SpeciesSetApp app(installation);
    app.enter(GamePhase::Loading);
    ASSERT_EQ(app.requested().size(), 1u);
    // Another system's progress that a refresh must not undo.
    app.app.world().resource_mut<SpeciesAssets>().write().indexed = true;
    app.app.update();
    const engine::Tick before = app.app.world().resource_mut<SpeciesAssets>().last_changed();
    app.app.update(2);
    EXPECT_EQ(app.app.world().resource_mut<SpeciesAssets>().last_changed(), before);
    EXPECT_TRUE(app.species().indexed);
}

TEST(SpeciesAssetSetRefresh, AChangedArchiveSetStartsOverFromTheNewListing) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"entities/units/animals/ai/lion.xml", "<entity/>"}})
        .archive("mod.fpk", {{"entities/units/animals/ai/tiger.xml", "<entity/>"}});
    SpeciesSetApp app(installation);
    app.enter(GamePhase::Loading);
    EXPECT_EQ(app.requested().size(), 2u);
    app.app.world().resource_mut<SpeciesAssets>().write().indexed = true;

    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.app.source(), 1, false));
    app.app.update();
    EXPECT_EQ(app.species().loaded_revision, 1u);
    EXPECT_EQ(app.requested(), (std::vector<std::string>{"entities/units/animals/ai/lion.xml"}));
    EXPECT_FALSE(app.species().indexed);

    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.app.source(), 0, false));
    app.app.update();
    EXPECT_TRUE(app.requested().empty());
    EXPECT_TRUE(app.pending().empty());
    EXPECT_TRUE(app.species().loading);
}

}  // namespace
