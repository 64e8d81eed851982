// Building the default asset source from the archive list, its engine reader and watcher, and the mapping of the
// asked-for image extensions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/asset/asset_source.hpp"
#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "game-assets/asset_source/installation_asset_reader.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"

namespace {

using namespace kelvane_game_assets::asset_source;
using game_assets_test::as_text;
using game_assets_test::TestInstallation;

TEST(ArchiveAssetSourceRegistration, ImageExtensionMapping) {
    const std::pair<const char*, const char*> asked_to_archived[] = {
        {"ui/cursor.fpcur", "ui/cursor.cur"},
        {"textures/rock.fpdds", "textures/rock.dds"},
        {"textures/rock.FPDDS", "textures/rock.FPDDS"},
        {"textures/.fpdds", "textures/.fpdds"},
        {"textures/rock.dds", "textures/rock.dds"},
        {"a.fpdds/b.tga", "a.fpdds/b.tga"},
        {"fpdds", "fpdds"},
    };
    for (const auto& [asked, archived] : asked_to_archived)
        EXPECT_EQ(archive_image_path_for_asset_path(asked), archived) << asked;

    EXPECT_EQ(asset_image_alias_for_archive_path("textures/rock.dds"), "textures/rock.fpdds");
    EXPECT_EQ(asset_image_alias_for_archive_path("ui/arrow.cur"), "ui/arrow.fpcur");
    EXPECT_EQ(asset_image_alias_for_archive_path("textures/rock.tga"), std::nullopt);
    EXPECT_EQ(asset_image_alias_for_archive_path("textures/rock.DDS"), std::nullopt);
    EXPECT_EQ(asset_image_alias_for_archive_path("textures/.dds"), std::nullopt);
}

TEST(ArchiveAssetSourceRegistration, TheInstallationFolderIsTheFirstArchivesFolder) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"a.xml", "a"}});
    const InstallationAssetSource source = installation.source();
    EXPECT_EQ(source.installation_folder(), installation.folder());

    for (const std::vector<std::filesystem::path>& paths :
         {std::vector<std::filesystem::path>{}, std::vector<std::filesystem::path>{"/"}}) {
        const auto failed = register_archive_asset_source(paths);
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error().kind, IoErrorKind::Other);
        EXPECT_EQ(failed.error().message, "FPK archive has no installation directory");
    }
    const std::vector<std::filesystem::path> missing = {installation.folder() / "missing.fpk"};
    EXPECT_FALSE(register_archive_asset_source(missing).has_value());
}

TEST(InstallationAssetReader, ReadsMapImagesAndReportMissingPathsAsAskedFor) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ui/cursor.cur", "cursor"}, {"textures/Rock.dds", "rock"}});
    const auto registration = installation.registration();
    const std::unique_ptr<engine::AssetReader> reader = registration.builder.reader();

    const auto cursor = reader->read("ui/cursor.fpcur");
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(as_text(*(*cursor)->read_to_end()), "cursor");
    EXPECT_EQ(as_text(*(*reader->read("textures/rock.fpdds"))->read_to_end()), "rock");

    const auto missing = reader->read("ui/arrow.fpcur");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, engine::AssetReaderError::Kind::NotFound);
    EXPECT_EQ(missing.error().path, "ui/arrow.fpcur");

    const auto escaping = reader->read("../x.xml");
    ASSERT_FALSE(escaping.has_value());
    EXPECT_EQ(escaping.error().kind, engine::AssetReaderError::Kind::Io);
    EXPECT_EQ(escaping.error().message, "asset path must stay within the installation directory");

    const auto meta = reader->read_meta("ui/cursor.cur");
    ASSERT_FALSE(meta.has_value());
    EXPECT_EQ(meta.error().kind, engine::AssetReaderError::Kind::NotFound);
}

TEST(InstallationAssetReader, FoldersMergeArchivesAndLooseFiles) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"maps/zoo/a.xml", "a"}, {"maps/b.xml", "b"}})
        .archive("b.fpk", {{"maps/zoo/a.xml", "a2"}})
        .loose("Maps/Zoo/A.xml", "loose a")
        .loose("Maps/c.xml", "c")
        .loose("loose_only/x.xml", "x");
    std::filesystem::create_directory(installation.folder() / "nothing");
    const InstallationAssetReader reader(installation.source());

    EXPECT_TRUE(reader.is_directory("maps"));
    EXPECT_TRUE(reader.is_directory("MAPS/zoo"));
    EXPECT_TRUE(reader.is_directory("loose_only"));
    EXPECT_FALSE(reader.is_directory("maps/b.xml"));
    EXPECT_FALSE(reader.is_directory("maps/c.xml"));
    EXPECT_FALSE(reader.is_directory("../"));
    EXPECT_FALSE(reader.is_directory("absent"));

    EXPECT_EQ(*reader.read_directory("maps"), (std::vector<std::string>{"maps/b.xml", "maps/c.xml", "maps/zoo"}));
    EXPECT_EQ(*reader.read_directory("maps/zoo"), (std::vector<std::string>{"maps/zoo/a.xml"}));
    EXPECT_EQ(*reader.read_directory("loose_only"), (std::vector<std::string>{"loose_only/x.xml"}));
    const auto empty = reader.read_directory("nothing");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, engine::AssetReaderError::Kind::NotFound);
}

TEST(ArchiveAssetSourceRegistration, TheWatcherFactoryStoresTheEnginesSender) {
    TestInstallation installation;
    const auto registration = installation.registration();
    EXPECT_FALSE(registration.source.watcher_sender_slot()->sender.has_value());

    auto queue = std::make_shared<engine::detail::AssetSourceEventQueue>();
    const auto watcher = registration.builder.watcher(engine::AssetSourceEventSender(engine::AssetSourceId(), queue));
    EXPECT_NE(watcher, nullptr);
    ASSERT_TRUE(registration.source.watcher_sender_slot()->sender.has_value());
    EXPECT_TRUE(registration.source.watcher_sender_slot()->sender->send({engine::AssetSourceEventKind::Added, "x"}));
    EXPECT_EQ(queue->events.size(), 1u);
}

}  // namespace
