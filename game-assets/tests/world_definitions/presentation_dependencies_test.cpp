// The presentation path tables of a world definition: textures, models and scenes, particle effects, actor
// manifests and path surface masks, resolved against a synthetic installation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/presentation_dependencies.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using game_assets_test::TestInstallation;
using kelvane_game_assets::source_document::OrderedSourceDocument;
using kelvane_game_data::stable_id::stable_id_from_name;
using parsed_source_fixture::parse;

DemandLoadedPath entry(std::string path, std::string_view id_text) {
    return DemandLoadedPath{std::move(path), stable_id_from_name(id_text)};
}

// The table sorted as a finished table is.
DemandLoadedPathTable table(std::vector<DemandLoadedPath> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return entries;
}

tl::expected<WorldDefinitionAsset, kelvane_fpk::io::IoError> collect(
    TestInstallation& installation, const std::vector<OrderedSourceDocument>& documents,
    WorldDefinitionAsset definition = {}, const ActorManifestPaths& manifests = {},
    const ResolvedBinderModels& models = {}) {
    return collect_presentation_dependencies(installation.source(), "entities/main.xml", documents,
                                             std::move(definition), manifests, models);
}

TEST(PresentationDependencies, NothingNamedGivesEmptyTables) {
    TestInstallation installation;
    WorldDefinitionAsset definition;
    definition.archive_revision = 4;
    definition.texture_paths = {entry("stale.png", "stale.png")};
    const auto asset =
        collect(installation, {parse("<Entity name='plain' file='notes.txt'>a.cur b.tif x.xml</Entity>")}, definition);
    ASSERT_TRUE(asset);
    EXPECT_FALSE(asset->archive_revision);
    for (const DemandLoadedPathTable* paths :
         {&asset->texture_paths, &asset->model_paths, &asset->particle_effect_paths, &asset->scene_paths,
          &asset->actor_manifest_paths})
        EXPECT_TRUE(paths->empty());
}

TEST(PresentationDependencies, TexturesFromEachReferringDocument) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a/icon.dds", "x"}, {"b/icon.dds", "x"}, {"shared/Rock.PNG", "x"}});
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto asset =
        collect(installation, {parse("<E icon='Icon.DDS'><x>shared/rock.png; gone.tga</x></E>", "b/y.xml"),
                               parse("<E><i file=\"icon.dds\"/></E>", "a/x.xml")});
    ASSERT_TRUE(asset);
    // One entry per reference; of the two resolutions the one of the document sorting first stays.
    EXPECT_EQ(asset->texture_paths,
              table({entry("a/icon.fpdds", "icon.dds"), entry("shared/rock.png", "shared/rock.png")}));
    EXPECT_EQ(logs.count("world definition references a missing presentation texture", "texture", "gone.tga"), 1U);
    EXPECT_EQ(logs.count("world definition references a missing presentation texture", "source", "b/y.xml"), 1U);
}

TEST(PresentationDependencies, ModelsAndTheirScenes) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"models/Lion.tqb", "x"}, {"models/zebra.nif", "x"}});
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto asset = collect(installation, {parse("<E a='lion.nif' b='zebra.nif' c='gone.nif'/>", "models/m.xml")});
    ASSERT_TRUE(asset);
    // The nif reference resolves to the tqb of the same name; its scene keeps the id formed from the reference.
    EXPECT_EQ(asset->model_paths,
              table({entry("models/Lion.tqb", "models/Lion.tqb"), entry("models/zebra.nif", "models/zebra.nif")}));
    EXPECT_EQ(asset->scene_paths, table({entry("models/lion.tqb#Scene", "lion.nif#Scene"),
                                         entry("models/zebra.nif#Scene", "zebra.nif#Scene")}));
    EXPECT_EQ(logs.count("world definition references a missing presentation model", "model", "gone.nif"), 1U);
}

TEST(PresentationDependencies, ResolvedBinderModelsAndActorManifests) {
    TestInstallation installation;
    const ResolvedBinderModels models{{{"entities/a.xml", "Lion.nif"}, "Models/Lion.nif"},
                                      {{"entities/a.xml", "models/same.nif"}, "models/same.nif"}};
    const ActorManifestPaths manifests{{"entities/lion.tqm", "Entities/Lion.tqm"}};
    const auto asset = collect(installation, {parse("<E/>")}, {}, manifests, models);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->model_paths,
              table({entry("Models/Lion.nif", "Models/Lion.nif"), entry("Models/Lion.nif", "Lion.nif"),
                     entry("models/same.nif", "models/same.nif")}));
    EXPECT_EQ(asset->scene_paths, table({entry("models/lion.nif#Scene", "models/lion.nif#Scene"),
                                         entry("models/lion.nif#Scene", "Lion.nif"),
                                         entry("models/same.nif#Scene", "models/same.nif#Scene"),
                                         entry("models/same.nif#Scene", "models/same.nif")}));
    EXPECT_EQ(asset->actor_manifest_paths, table({entry("Entities/Lion.tqm", "entities/lion.tqm")}));
}

TEST(PresentationDependencies, ParticleEffectsResolveInTheArchivesAndFailWhenMissing) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"fx/spark.psys", "x"}, {"a/icon.dds", "x"}});
    installation.loose("fx/loose.psys", "x");
    const auto found = collect(installation, {parse("<E a='spark.psys' b='fx/loose.psys'/>", "fx/e.xml")});
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(found->particle_effect_paths,
              table({entry("fx/spark.psys", "spark.psys"), entry("fx/loose.psys", "fx/loose.psys")}));

    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto missing = collect(installation, {parse("<E a='a.tga' b='b.psys'/>", "a/e.xml")});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, kelvane_fpk::io::IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().message, "a/e.xml references missing particle effect b.psys");
    // The texture that sorts before it was already reported.
    EXPECT_EQ(logs.count("world definition references a missing presentation texture"), 1U);
}

TEST(PresentationDependencies, PathSurfaceMasksForGroundPaths) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"entities/objects/paths/shared/north_mask.dds", "x"},
                                   {"entities/objects/paths/shared/WEST_MASK28.DDS", "x"}});
    const auto with_paths = [&](std::vector<bool> elevated) {
        WorldDefinitionAsset definition;
        for (const bool flag : elevated)
            definition.paths.push_back(PathDefinition{{}, 100, flag});
        kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
        auto asset = collect(installation, {parse("<E/>")}, std::move(definition));
        EXPECT_EQ(logs.events().size(), 0U);
        return asset ? asset->texture_paths : DemandLoadedPathTable{};
    };
    const DemandLoadedPathTable masks = table(
        {entry("entities/objects/paths/shared/north_mask.fpdds", "entities/objects/paths/shared/north_mask.dds"),
         entry("entities/objects/paths/shared/west_mask28.fpdds", "entities/objects/paths/shared/west_mask28.dds")});
    EXPECT_EQ(with_paths({true, false}), masks);
    EXPECT_TRUE(with_paths({true, true}).empty());
    EXPECT_TRUE(with_paths({}).empty());
}

}  // namespace
