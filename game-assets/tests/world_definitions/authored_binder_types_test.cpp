// Finding the typed binder document of a binder type through the game context's binder directories, and resolving
// binder family names: directly, through the index, or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/authored_binder_type_index.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/binder_family_references.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using game_assets_test::TestInstallation;
using kelvane_fpk::io::IoErrorKind;
using parsed_source_fixture::parse;

constexpr const char* kGameContext =
    "<ctx><TQBinderRoot><a path='Entities\\Animals'/><b path='entities/other'/></TQBinderRoot></ctx>";

std::string binder(const std::string& type) {
    return "<TQTypedBinder binderType='" + type + "'/>";
}

// The found path, or the error message.
std::string lookup(AuthoredBinderTypeIndex& index,
                   const kelvane_game_assets::asset_source::InstallationAssetSource& source, std::string_view name) {
    const auto found = find_authored_binder_type_document(index, source, "entities/ref.xml", name);
    return found ? found->path : found.error().message;
}

TEST(AuthoredBinderTypeIndex, TypesOfTheBinderDirectories) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"config/gamectxt.xml", kGameContext},
                                   {"entities/animals/lion.XML", binder("  Lion ")},
                                   {"entities/animals/deep/tiger.xml", binder("Tiger")},
                                   {"entities/animals/.xml", binder("Dot")},
                                   {"entities/animals/plain.xml", "<TQTypedBinder/>"},
                                   {"entities/animals/other.xml", "<Binder binderType='Other'/>"},
                                   {"entities/animals/zebra.xml", binder("\\Herd\\Zebra")},
                                   {"entities/animals/twin.xml", binder("Twin")},
                                   {"entities/other/twin.xml", binder("twin")}});
    const auto source = installation.source();
    AuthoredBinderTypeIndex index;
    struct Case {
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {"lion", "entities/animals/lion.xml"},
        {"LION", "entities/animals/lion.xml"},
        {" Lion", "entities/animals/lion.xml"},
        {"herd/zebra", "entities/animals/zebra.xml"},
        {"Tiger", "entities/ref.xml references missing authored binder type Tiger"},
        {"Dot", "entities/ref.xml references missing authored binder type Dot"},
        {"Other", "entities/ref.xml references missing authored binder type Other"},
        {"Twin", "entities/ref.xml references ambiguous authored binder type Twin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup(index, source, c.name), c.result) << c.name;
    const auto missing = find_authored_binder_type_document(index, source, "r.xml", "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    const auto ambiguous = find_authored_binder_type_document(index, source, "r.xml", "twin");
    ASSERT_FALSE(ambiguous);
    EXPECT_EQ(ambiguous.error().kind, IoErrorKind::InvalidData);
}

TEST(AuthoredBinderTypeIndex, AMalformedBinderDocumentIsReportedAndSkipped) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"config/gamectxt.xml", kGameContext},
                                   {"entities/animals/broken.xml", "<TQTypedBinder binderType='Broken'"},
                                   {"entities/animals/lion.xml", binder("Lion")}});
    const auto source = installation.source();
    AuthoredBinderTypeIndex index;
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    EXPECT_EQ(lookup(index, source, "lion"), "entities/animals/lion.xml");
    EXPECT_EQ(lookup(index, source, "broken"), "entities/ref.xml references missing authored binder type broken");
    EXPECT_EQ(
        logs.count("authored binder document could not be indexed; skipping it", "path", "entities/animals/broken.xml"),
        1U);
}

TEST(AuthoredBinderTypeIndex, GameContextFailuresFailTheLookup) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"entities/animals/lion.xml", binder("Lion")}});
    installation.archive("b.fpk", {{"config/gamectxt.xml", "<ctx><TQBinderRoot><a/></TQBinderRoot></ctx>"}});
    const auto source = installation.source();
    AuthoredBinderTypeIndex index;
    EXPECT_EQ(lookup(index, source, "lion"), "game context binder directory has no path");
    EXPECT_FALSE(index.contents);
    // Switching the broken context off changes the revision; the next lookup rebuilds and still finds no context.
    ASSERT_TRUE(source.archive_set().rebuild_archive_overlay(1, false));
    EXPECT_FALSE(find_authored_binder_type_document(index, source, "r.xml", "lion"));
    EXPECT_FALSE(index.contents);
}

TEST(AuthoredBinderTypeIndex, ARevisionChangeRebuildsTheIndex) {
    TestInstallation installation;
    installation.archive("a.fpk",
                         {{"config/gamectxt.xml", kGameContext}, {"entities/animals/lion.xml", binder("Lion")}});
    installation.archive("b.fpk", {{"entities/animals/lion.xml", binder("Cat")}});
    const auto source = installation.source();
    AuthoredBinderTypeIndex index;
    const auto before = find_authored_binder_type_document(index, source, "r.xml", "cat");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->revision, 0U);

    ASSERT_TRUE(source.archive_set().rebuild_archive_overlay(1, false));
    const auto after = find_authored_binder_type_document(index, source, "r.xml", "lion");
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(after->revision, 1U);
    EXPECT_FALSE(find_authored_binder_type_document(index, source, "r.xml", "cat"));
}

TEST(BinderFamilyReferences, FamiliesOfTypedBinders) {
    const auto lion = parse(
        "<TQTypedBinder binderType='Lion'><types><entity><LION/><Mammal><Animal/></Mammal></entity><entity><Second/>"
        "</entity></types><types><entity><Late/></entity></types></TQTypedBinder>",
        "Entities/Lion.xml");
    const auto plain = parse("<Entity><types><entity><Cat/></entity></types></Entity>", "entities/cat.xml");
    const auto no_entity = parse("<TQTypedBinder><types><x><Cat/></x></types></TQTypedBinder>", "entities/x.xml");
    const std::vector documents{lion, plain, no_entity};
    const auto references = collect_binder_family_references(documents);
    EXPECT_EQ(std::vector(references.begin(), references.end()),
              (std::vector<BinderFamilyReference>{{"entities/lion.xml", "Animal"}, {"entities/lion.xml", "Mammal"}}));
}

TEST(BinderFamilyReferences, Resolution) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"config/gamectxt.xml", kGameContext},
                                   {"entities/animals/cat.xml", binder("Cat")},
                                   {"entities/animals/felid.xml", binder("Feline")},
                                   {"entities/animals/dog.xml", binder("Dog")},
                                   {"entities/other/hound.xml", binder("Dog")},
                                   {"entities/animals/aves.xml", binder("Bird")},
                                   {"entities/zoo/feline.xml", "<Entity/>"},
                                   {"entities/zoo/canine.xml", "<Entity/>"},
                                   {"entities/zoo/dog.xml", "<Entity/>"},
                                   {"entities/zoo/broken.xml", "<x"}});
    installation.loose("effects/spark.psys", "x");
    const auto source = installation.source();
    AuthoredBinderTypeIndex index;
    struct Case {
        const char* name;
        BinderFamilyResolution resolution;
    };
    const Case cases[] = {
        // A typed binder declaring the name itself: no index lookup, no revision.
        {"Cat", BinderFamilyDirect{"entities/animals/cat.xml"}},
        // Another document of that name while one indexed document declares the type.
        {"Feline", BinderFamilyIndexed{"entities/animals/felid.xml", 0}},
        // Undeclared or ambiguous types keep the resolved document; so does an unparsable one.
        {"Canine", BinderFamilyDirect{"entities/zoo/canine.xml"}},
        {"Dog", BinderFamilyDirect{"entities/zoo/dog.xml"}},
        {"Broken", BinderFamilyDirect{"entities/zoo/broken.xml"}},
        // Nothing of that name: the index is not asked even though it could answer.
        {"Bird", BinderFamilyNotFound{}},
        // Not a source document extension: only a loose file can satisfy it.
        {"effects/spark.psys", BinderFamilyDirect{"effects/spark.psys"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_binder_family(source, index, "entities/zoo/lion.xml", c.name), c.resolution) << c.name;
}

}  // namespace
