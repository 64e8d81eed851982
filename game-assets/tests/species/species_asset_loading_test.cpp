// Loading a species: its chain of type documents, its actor manifests and the failures of the load.
#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/species/species_asset_loading.hpp"
#include "game-assets/species/species_asset_plugin.hpp"
#include "game-assets/species/species_document_lowering.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/audio/audio_test_support.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace {

using namespace kelvane_game_assets::species;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

constexpr const char* kLion = "entities/units/animals/ai/lion.xml";

struct LoadedSpecies {
    const SpeciesAsset* asset = nullptr;
    std::string error;
};

// Adds the species plugin the first time.
LoadedSpecies load(AssetTestApp& app, std::string_view path) {
    if (!app.world().contains_resource<engine::Assets<SpeciesAsset>>())
        app.app().add_plugins(SpeciesAssetPlugin{});
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto handle = server.load<SpeciesAsset>(path);
    const bool finished =
        app.run_until([&](engine::World&) { return !server.load_state(handle.id().untyped()).is_loading(); });
    EXPECT_TRUE(finished);
    LoadedSpecies loaded;
    loaded.asset = app.world().resource<engine::Assets<SpeciesAsset>>().get(handle);
    if (const auto state = server.load_state(handle.id().untyped()); state.is_failed())
        loaded.error = state.error->detail;
    return loaded;
}

TEST(SpeciesAssetLoading, TheTypeChainIsReadOnceAndOrderedBeforeTheSpecies) {
    TestInstallation installation;
    installation.archive(
        "a.fpk",
        {{kLion,
          "<entity base=\"Cat\" actorfile=\"Entities/Lion.tqm\"><types><Feline/></types><part inherit=\" cat \"/>"
          "<part actorfile=\"entities/other.xml\"/><part extends=\"missing\"/></entity>"},
         {"entities/units/animals/ai/cat.xml", "<entity base=\"lion\"/>"},
         {"feline.xml", "<entity/>"},
         {"entities/lion.tqm", "<tqm modelname=\"models/lion.nif\"/>"},
         {"entities/other.xml", "<x/>"}});
    AssetTestApp app(installation);
    const LoadedSpecies lion = load(app, kLion);
    ASSERT_NE(lion.asset, nullptr) << lion.error;
    EXPECT_EQ(lion.asset->species.document_keys,
              (std::vector<std::string>{"entities/units/animals/ai/cat.xml", "feline.xml", kLion}));
    EXPECT_EQ(lion.asset->species.species_document_key, kLion);
    EXPECT_EQ(lion.asset->actor_manifest_paths,
              (std::vector<SpeciesActorManifestPath>{
                  {"entities/lion.tqm", kelvane_game_data::stable_id::stable_id_from_name("entities/lion.tqm")}}));
}

TEST(SpeciesAssetLoading, ASpeciesWithoutReferencesStandsAlone) {
    TestInstallation installation;
    installation.archive("a.fpk", {{kLion, "<entity/>"}});
    AssetTestApp app(installation);
    const LoadedSpecies lion = load(app, kLion);
    ASSERT_NE(lion.asset, nullptr) << lion.error;
    EXPECT_EQ(lion.asset->species.document_keys, (std::vector<std::string>{kLion}));
    EXPECT_TRUE(lion.asset->actor_manifest_paths.empty());
}

TEST(SpeciesAssetLoading, Failures) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ai/no_actor.xml", "<entity actorfile=\"entities/none.tqm\"/>"},
                                   {"ai/bad_type.xml", "<entity base=\"broken\"/>"},
                                   {"ai/broken.xml", "<entity"},
                                   {"ai/unparsed.xml", "<<<"}});
    AssetTestApp app(installation);
    EXPECT_EQ(load(app, "ai/no_actor.xml").error,
              "loader kelvane_game_assets::species::species_asset_loading::SpeciesAssetLoader failed: ai/no_actor.xml "
              "references missing "
              "actor manifest entities/none.tqm");
    EXPECT_NE(load(app, "ai/bad_type.xml").error.find("invalid source markup in ai/broken.xml"), std::string::npos);
    EXPECT_NE(load(app, "ai/unparsed.xml").error.find("invalid source markup in ai/unparsed.xml"), std::string::npos);
}

TEST(SpeciesDocumentReferences, AttributesAndTypeSections) {
    const auto document = audio_test::parse_document(
        "s.xml",
        "<entity BASE=\" a \" other=\"x\"><Types><one><two/></one></Types><Type_S><three/></Type_S>"
        "<deep><types><ignored/></types><leaf parentType=\"b\" inherit=\" \"/></deep></entity>");
    EXPECT_EQ(collect_species_type_references(document), (std::set<std::string>{"a", "b", "one", "two", "three"}));
}

}  // namespace
