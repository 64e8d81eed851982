// References from classic documents to other files: loose candidates, document references with the archive
// lookup first, and effect includes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"

namespace {

using namespace kelvane_game_assets::asset_source;
using game_assets_test::TestInstallation;

std::span<const std::byte> bytes_of(std::string_view text) {
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

TEST(SourceReferenceResolution, LooseCandidatesComeFromTheRootThenTheDocumentsFolder) {
    TestInstallation installation;
    installation.loose("maps/zoo/rock.dds", "near").loose("x.xml", "root").loose("a/b/doc.xml", "");
    std::filesystem::create_directories(installation.folder() / "maps" / "zoo" / "folder.dds");
    const InstallationAssetSource source = installation.source();

    EXPECT_EQ(find_loose_source_relative(source, "maps/zoo/scene.xml", "Rock.DDS"), "maps/zoo/rock.dds");
    EXPECT_EQ(find_loose_source_relative(source, "maps/zoo/scene.xml", "  Rock.DDS \t"), "maps/zoo/rock.dds");
    installation.loose("rock.dds", "root rock");
    EXPECT_EQ(find_loose_source_relative(source, "maps/zoo/scene.xml", "Rock.DDS"), "rock.dds");

    EXPECT_EQ(find_loose_source_relative(source, "maps/zoo/scene.xml", "folder.dds"), std::nullopt);
    EXPECT_EQ(find_loose_source_relative(source, "a/b/doc.xml", "../../x.xml"), "a/b/../../x.xml");
    EXPECT_EQ(find_loose_source_relative(source, "doc.xml", "../x.xml"), std::nullopt);
    EXPECT_EQ(find_loose_source_relative(source, "", "x.xml"), std::nullopt);
}

TEST(SourceReferenceResolution, DocumentReferencesTryTheArchivesFirst) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"Maps/Zoo/Map.XML", "archived"}, {"tools/run.exe", "archived exe"}})
        .loose("maps/zoo/map.xml", "loose")
        .loose("maps/zoo/extra.trk", "loose track")
        .loose("tools/run.exe", "loose exe");
    const InstallationAssetSource source = installation.source();

    EXPECT_EQ(resolve_source_document_reference(source, "maps/zoo/scenario.xml", "map"),
              std::filesystem::path("Maps/Zoo/Map.XML"));
    EXPECT_EQ(resolve_source_document_reference(source, "maps/zoo/scenario.xml", "extra.trk"),
              std::filesystem::path("maps/zoo/extra.trk"));
    EXPECT_EQ(resolve_source_document_reference(source, "scenario.xml", "tools/run.exe"),
              std::filesystem::path("tools/run.exe"));
    EXPECT_EQ(resolve_source_document_reference(source, "scenario.xml", "none.xml"), std::nullopt);
}

TEST(SourceReferenceResolution, EffectIncludesAreReadDecodedAndRecordedOnce) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"Shaders/Common.FXH", "float4 c;"}, {"shaders/bad.fxh", "\xff\xfe\x41"}})
        .loose("shaders/lights.h", "#define L 1");
    const InstallationAssetSource source = installation.source();
    std::set<std::string> dependencies;

    const auto common = resolve_effect_include(source, dependencies, "shaders/base.fx", bytes_of("common.fxh"));
    ASSERT_TRUE(std::holds_alternative<EffectIncludeFound>(common));
    EXPECT_EQ(std::get<EffectIncludeFound>(common).path, "shaders/common.fxh");
    EXPECT_EQ(std::get<EffectIncludeFound>(common).text, "float4 c;");
    resolve_effect_include(source, dependencies, "shaders/base.fx", bytes_of("Common.fxh"));

    const auto lights = resolve_effect_include(source, dependencies, "shaders/base.fx", bytes_of("lights.h"));
    ASSERT_TRUE(std::holds_alternative<EffectIncludeFound>(lights));
    EXPECT_EQ(std::get<EffectIncludeFound>(lights).text, "#define L 1");
    EXPECT_EQ(dependencies, (std::set<std::string>{"shaders/common.fxh", "shaders/lights.h"}));

    for (const char* name : {"missing.fxh", "bad.fxh", "common.txt"}) {
        SCOPED_TRACE(name);
        const auto unresolved = resolve_effect_include(source, dependencies, "shaders/base.fx", bytes_of(name));
        ASSERT_TRUE(std::holds_alternative<EffectIncludeUnresolved>(unresolved));
        EXPECT_EQ(std::get<EffectIncludeUnresolved>(unresolved).including_path, "shaders/base.fx");
        EXPECT_EQ(std::get<EffectIncludeUnresolved>(unresolved).include_name, name);
    }
    EXPECT_EQ(dependencies.size(), 2u);
}

}  // namespace
