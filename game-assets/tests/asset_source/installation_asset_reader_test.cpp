// The engine's reader of the installation, driven through the real asset server: which source answers a path,
// how asked-for image extensions and letter case are mapped, which error reaches the server, and how folders are
// tested and listed from the archives and the loose installation files together.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/asset_source/installation_asset_reader.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
namespace fs = std::filesystem;

// The bytes of a source as text.
struct RawSource {
    std::string content;
};

class RawSourceLoader final : public engine::AssetLoader<RawSource> {
public:
    std::vector<std::string> extensions() const override { return {"xml", "XML", "fpcur", "FPCUR", "fpdds", "cur"}; }
    tl::expected<RawSource, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                           engine::LoadContext&) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
        return RawSource{game_assets_test::as_text(*bytes)};
    }
};

// An installation with two archives (the second wins), loose files beside them and a link leading outside.
class InstallationReaderFixture : public ::testing::Test {
protected:
    InstallationReaderFixture() {
        outside_.write("secret.xml", "outside");
        installation_
            .archive("a.fpk", {{"ui/cursors/arrow.cur", "arrow cur"},
                               {"ui/cursors/arrow.fpcur", "arrow stored as fpcur"},
                               {"entities/animals/lion.xml", "lion"},
                               {"shared.xml", "first archive"},
                               {"maps/zoo/a.xml", "a"},
                               {"maps/b.xml", "b"}})
            .archive("b.fpk", {{"shared.xml", "second archive"},
                               {"textures/rock.dds", "rock"},
                               {"maps/zoo/a.xml", "a again"},
                               {"maps/zoo/deep/c.xml", "c"}})
            .loose("shared.xml", "loose")
            .loose("Loose_Only/Notes.xml", "notes")
            .loose("Dup/Zoo.xml", "mixed")
            .loose("Dup/ZOO.xml", "upper")
            .loose("Maps/Zoo/A.xml", "loose a")
            .loose("Maps/Zoo/Extra.xml", "extra")
            .loose("Maps/Own/z.xml", "z")
            .loose("Real/inner.xml", "inner");
        fs::create_directory(installation_.folder() / "Empty");
        fs::create_directory_symlink(outside_.path(), installation_.folder() / "escape");
        fs::create_directory_symlink(installation_.folder() / "Real", installation_.folder() / "alias");
        app_.emplace(installation_);
        engine::init_asset<RawSource>(app_->app());
        engine::register_asset_loader(app_->app(), RawSourceLoader{});
    }

    engine::AssetServer& server() { return app_->world().resource<engine::AssetServer>(); }
    // The reader the asset server built for its default source.
    std::shared_ptr<const engine::AssetReader> reader() { return server().source(engine::AssetSourceId()); }

    kelvane_testing::files::TempDir outside_;
    TestInstallation installation_;
    std::optional<AssetTestApp> app_;
};

TEST_F(InstallationReaderFixture, LoadsReadTheMappedPathFromTheWinningSource) {
    struct Case {
        const char* path;
        // The loaded content, or none when the load fails.
        std::optional<std::string> content;
        engine::AssetLoadError::Kind failure = engine::AssetLoadError::Kind::NotFound;
        std::string detail{};
    };
    const Case cases[] = {
        {"ui/cursors/arrow.fpcur", "arrow cur"},
        // The mapping is exact: an upper-case extension is looked up as asked, which the lookup finds in lower case.
        {"ui/cursors/arrow.FPCUR", "arrow stored as fpcur"},
        {"textures/rock.fpdds", "rock"},
        {"Entities/Animals/LION.XML", "lion"},
        {"shared.xml", "second archive"},
        {"loose_only/NOTES.xml", "notes"},
        {"ui/cursors/pointer.fpcur", std::nullopt, engine::AssetLoadError::Kind::NotFound, "the file was not found"},
        {"dup/zoo.xml", std::nullopt, engine::AssetLoadError::Kind::ReadFailed,
         "the file could not be read: asset dup/zoo.xml has ambiguous filename casing"},
        {"escape/secret.xml", std::nullopt, engine::AssetLoadError::Kind::ReadFailed,
         "the file could not be read: asset path must stay within the installation directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const engine::Handle<RawSource> handle = server().load<RawSource>(c.path);
        ASSERT_TRUE(app_->run_until([&](engine::World&) {
            const engine::LoadState state = server().load_state(handle.id());
            return state.is_loaded() || state.is_failed();
        }));
        const engine::LoadState state = server().load_state(handle.id());
        if (c.content) {
            ASSERT_TRUE(state.is_loaded());
            EXPECT_EQ(app_->world().resource<engine::Assets<RawSource>>().get(handle)->content, *c.content);
        } else {
            ASSERT_TRUE(state.is_failed());
            EXPECT_EQ(state.error->kind, c.failure);
            EXPECT_EQ(state.error->detail, c.detail);
        }
    }
}

TEST_F(InstallationReaderFixture, ReadErrorsNameThePathAsAskedFor) {
    struct Case {
        const char* path;
        engine::AssetReaderError::Kind kind;
        std::string message{};
    };
    const Case cases[] = {
        {"ui/cursors/pointer.fpcur", engine::AssetReaderError::Kind::NotFound},
        {"Missing/Folder/x.xml", engine::AssetReaderError::Kind::NotFound},
        {"../x.xml", engine::AssetReaderError::Kind::Io, "asset path must stay within the installation directory"},
        {"maps/../../x.xml", engine::AssetReaderError::Kind::Io,
         "asset path must stay within the installation directory"},
        {"c:/x.xml", engine::AssetReaderError::Kind::Io, "asset path must stay within the installation directory"},
        {"DUP/Zoo.XML", engine::AssetReaderError::Kind::Io, "asset dup/zoo.xml has ambiguous filename casing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto read = reader()->read(c.path);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, c.kind);
        EXPECT_EQ(read.error().path, c.path);
        EXPECT_EQ(read.error().message, c.message);
    }
}

TEST_F(InstallationReaderFixture, TheReaderStartsAtTheFirstByteAndCanSeek) {
    auto read = reader()->read("ui/cursors/arrow.fpcur");
    ASSERT_TRUE(read.has_value());
    auto* bytes = dynamic_cast<engine::BytesReader*>(read->get());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->position(), 0u);
    EXPECT_EQ(bytes->size(), 9u);
    bytes->seek(6);
    EXPECT_EQ(game_assets_test::as_text(*bytes->read_to_end()), "cur");
}

TEST_F(InstallationReaderFixture, NoPathHasMetadata) {
    for (const char* path : {"shared.xml", "ui/cursors/arrow.fpcur", "maps", "missing.xml"}) {
        SCOPED_TRACE(path);
        const auto meta = reader()->read_meta(path);
        ASSERT_FALSE(meta.has_value());
        EXPECT_EQ(meta.error().kind, engine::AssetReaderError::Kind::NotFound);
        EXPECT_EQ(meta.error().path, path);
    }
}

TEST_F(InstallationReaderFixture, DirectoryTests) {
    const std::pair<const char*, bool> cases[] = {
        {"maps", true},
        {"MAPS/Zoo", true},
        {"maps/zoo/deep", true},
        {"loose_only", true},
        {"maps/own", true},
        {"empty", true},
        {"", true},
        // A link that stays inside is followed.
        {"alias", true},
        {"maps/b.xml", false},
        {"shared.xml", false},
        {"loose_only/notes.xml", false},
        {"absent", false},
        {"../", false},
        {"maps/../..", false},
        {"escape", false},
        {"dup/zoo.xml", false},
    };
    for (const auto& [path, directory] : cases)
        EXPECT_EQ(reader()->is_directory(path), directory) << path;
}

TEST_F(InstallationReaderFixture, ListingsMergeArchivesAndLooseFoldersOnceEachInPathOrder) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"maps", {"maps/b.xml", "maps/own", "maps/zoo"}},
        {"Maps/Zoo", {"maps/zoo/a.xml", "maps/zoo/deep", "maps/zoo/extra.xml"}},
        {"loose_only", {"loose_only/notes.xml"}},
        {"alias", {"alias/inner.xml"}},
        {"ui", {"ui/cursors"}},
        {"dup", {"dup/zoo.xml"}},
    };
    for (const auto& [path, children] : cases) {
        SCOPED_TRACE(path);
        const auto listed = reader()->read_directory(path);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(*listed, children);
    }

    // Component order: "a/b" sorts before "a.b" and "a-b".
    TestInstallation ordered;
    ordered.archive("a.fpk", {{"top/a.b", "1"}, {"top/a/b.xml", "2"}}).loose("top/a-b", "3");
    const kelvane_game_assets::asset_source::InstallationAssetReader ordered_reader(ordered.source());
    EXPECT_EQ(*ordered_reader.read_directory("top"), (std::vector<std::string>{"top/a", "top/a-b", "top/a.b"}));
}

TEST_F(InstallationReaderFixture, EmptyAndMissingFoldersAreNotFound) {
    for (const char* path : {"Empty", "absent", "shared.xml", "maps/b.xml", "escape", "../"}) {
        SCOPED_TRACE(path);
        const auto listed = reader()->read_directory(path);
        ASSERT_FALSE(listed.has_value());
        EXPECT_EQ(listed.error().kind, engine::AssetReaderError::Kind::NotFound);
        EXPECT_EQ(listed.error().path, path);
    }
}

}  // namespace
