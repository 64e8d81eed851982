// The loaders that hand their work to one load body of another subsystem, loaded through the real asset server
// from a synthetic archive: the failure a load body that the program does not have yet reports, the source path it
// names, the translation timing each load adds, and the loads that succeed (species, D3D9 effect sources).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/asset/asset_plugin.hpp"
#include "engine/gltf/gltf_asset.hpp"
#include "engine/render/image.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/kelvane_asset_loading_plugin_group/kelvane_asset_loading_plugin_group.hpp"
#include "game-assets/material/material_asset_types.hpp"
#include "game-assets/species/species_asset_types.hpp"
#include "game-assets/terrain/terrain_asset_types_and_borrowing_queries.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/kelvane_asset_loading_plugin_group/asset_load_outcome.hpp"
#include "game-assets/ui_document/ui_document_asset_types.hpp"
#include "game-assets/world_scenario/world_scenario_document_asset_types.hpp"

namespace {

using namespace kelvane_game_assets;
using game_assets_test::AssetLoadOutcome;
using game_assets_test::AssetTestApp;
using game_assets_test::load_outcome;
using game_assets_test::TestInstallation;

struct GroupApp {
    explicit GroupApp(TestInstallation& installation) : app(installation) {
        engine::init_asset<engine::Image>(app.app());
        app.app().add_plugins(kelvane_asset_loading_plugin_group::KelvaneAssetLoadingPluginGroup{});
    }
    AssetTestApp app;
};

struct MissingConversion {
    const char* path;
    AssetLoadOutcome (*load)(AssetTestApp&, std::string_view);
    // The loader's failure as the asset server reports it.
    const char* error;
    // The translation timing label, or empty for an untimed loader.
    const char* label;
};

const MissingConversion kMissingConversions[] = {
    {"Maps\\Zoo\\Terrain.dat", &load_outcome<terrain::TerrainAsset>,
     "loader kelvane_game_assets::terrain::terrain_source_asset_loading::TerrainSourceAssetLoader failed: cannot load "
     "Maps/Zoo/Terrain.dat: terrain "
     "grid conversion is not available",
     "terrain"},
    {"materials/rock.tqmat", &load_outcome<material::MaterialAsset>,
     "loader kelvane_game_assets::material::authored_material_asset_loading::MaterialAssetLoader failed: cannot load "
     "materials/rock.tqmat: tqmat "
     "material conversion is not available",
     "authored_material"},
    {"models/Lion.NIF", &load_outcome<engine::Gltf>,
     "loader kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetLoader failed: cannot load "
     "models/Lion.NIF: NIF model conversion is not available",
     "native_model"},
    {"ui/main.fa2", &load_outcome<ui_document::UiDocumentAsset>,
     "loader "
     "kelvane_game_assets::ui_document::ui_document_asset_loading_and_labeled_subasset_construction::"
     "UiDocumentAssetLoader failed: cannot load ui/main.fa2: user-interface "
     "document lowering is not available",
     ""},
    {"scenarios/first.xml", &load_outcome<world_scenario::WorldScenarioDocumentAsset>,
     "loader kelvane_game_assets::world_scenario::world_scenario_document_loading::WorldScenarioDocumentLoader failed: "
     "cannot load "
     "scenarios/first.xml: world scenario document lowering is not available",
     "world_scenario"},
};

void add_every_source(TestInstallation& installation) {
    installation.archive("x300_000.fpk", {{"maps/zoo/terrain.dat", "grid"},
                                          {"materials/rock.tqmat", "<material/>"},
                                          {"models/lion.nif", "model"},
                                          {"ui/main.fa2", "<layout/>"},
                                          {"scenarios/first.xml", "<scenario/>"}});
}

TEST(DelegatingAssetLoaders, LoadBodiesTheProgramLacksFailNamingTheMissingConversionAndTheSourcePath) {
    TestInstallation installation;
    add_every_source(installation);
    GroupApp group(installation);
    for (const MissingConversion& c : kMissingConversions) {
        const AssetLoadOutcome outcome = c.load(group.app, c.path);
        EXPECT_FALSE(outcome.loaded) << c.path;
        EXPECT_EQ(outcome.error, c.error);
    }
}

TEST(DelegatingAssetLoaders, EveryTimedLoadIsCountedUnderItsLabelOnlyWhileProfiling) {
    TestInstallation installation;
    add_every_source(installation);
    GroupApp group(installation);
    // Recording is off from here; the statistics of the empty recording stay.
    asset_source::begin_asset_read_statistics(group.app.source());
    asset_source::take_asset_read_statistics(group.app.source());
    for (const MissingConversion& c : kMissingConversions)
        c.load(group.app, c.path);
    EXPECT_TRUE(asset_source::take_asset_read_statistics(group.app.source()).by_loader.empty());

    // A failed path is loaded again when it is asked for again.
    asset_source::begin_asset_read_statistics(group.app.source());
    for (const MissingConversion& c : kMissingConversions)
        c.load(group.app, c.path);
    const asset_source::AssetReadStatistics on = asset_source::take_asset_read_statistics(group.app.source());
    std::map<std::string, std::uint64_t> loads;
    for (const auto& [label, totals] : on.by_loader)
        loads[label] = totals.reads;
    EXPECT_EQ(loads, (std::map<std::string, std::uint64_t>{
                         {"authored_material", 1}, {"native_model", 1}, {"terrain", 1}, {"world_scenario", 1}}));
}

TEST(DelegatingAssetLoaders, EffectSourcesLoadAsEmptyAssetsWhateverTheirText) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"shaders/empty.fx", ""},
                                          {"shaders/common.fxh", "float4 tint;"},
                                          {"shaders/defines.h", "#define X 1\n"},
                                          {"shaders/upper.FX", "x"}});
    GroupApp group(installation);
    for (const char* path : {"shaders/empty.fx", "shaders/common.fxh", "shaders/defines.h"})
        EXPECT_TRUE(load_outcome<material::D3d9EffectSourceAsset>(group.app, path).loaded) << path;
    EXPECT_EQ(load_outcome<material::D3d9EffectSourceAsset>(group.app, "shaders/upper.FX").kind,
              engine::AssetLoadError::Kind::NoLoader);
    EXPECT_EQ(load_outcome<material::D3d9EffectSourceAsset>(group.app, "shaders/absent.fx").kind,
              engine::AssetLoadError::Kind::NotFound);
}

TEST(DelegatingAssetLoaders, SpeciesLoadThroughTheirLoadBodyAndReportItsFailuresUnchanged) {
    TestInstallation installation;
    installation.archive("x300_000.fpk",
                         {{"entities/lion.xml", "<entity actorfile=\"Actors\\Lion.tqm\"/>"},
                          {"actors/lion.tqm", "<tqm modelname=\"lion.nif\"/>"},
                          {"entities/broken.xml", "<entity"},
                          {"entities/orphan.xml", "<entity><part actorfile=\"actors/none.tqm\"/></entity>"}});
    GroupApp group(installation);
    EXPECT_TRUE(load_outcome<species::SpeciesAsset>(group.app, "entities/lion.xml").loaded);
    const AssetLoadOutcome broken = load_outcome<species::SpeciesAsset>(group.app, "entities/broken.xml");
    EXPECT_EQ(
        broken.error.rfind(
            "loader kelvane_game_assets::species::species_asset_loading::SpeciesAssetLoader failed: invalid source "
            "markup in entities/broken.xml: ",
            0),
        0u)
        << broken.error;
    EXPECT_EQ(load_outcome<species::SpeciesAsset>(group.app, "entities/orphan.xml").error,
              "loader kelvane_game_assets::species::species_asset_loading::SpeciesAssetLoader failed: "
              "entities/orphan.xml references missing "
              "actor manifest actors/none.tqm");
}

}  // namespace
