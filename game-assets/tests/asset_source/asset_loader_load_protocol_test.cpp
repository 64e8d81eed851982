// The shared shape of a load: the source read whole with its failures kept, the source path text, and classic
// documents parsed with their failure as invalid data.
#include "game-assets/asset_source/asset_loader_load_protocol.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kelvane_game_assets::asset_source;
using kelvane_fpk::io::IoErrorKind;

class FailingReader final : public engine::Reader {
public:
    explicit FailingReader(engine::AssetReaderError error) : error_(std::move(error)) {}
    tl::expected<std::size_t, engine::AssetReaderError> read(std::span<std::byte>) override {
        return tl::unexpected(error_);
    }

private:
    engine::AssetReaderError error_;
};

std::vector<std::byte> bytes_of(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

TEST(AssetLoaderLoadProtocol, ReadFailuresKeepTheReadersKindAndText) {
    const struct {
        engine::AssetReaderError error;
        IoErrorKind kind;
        const char* message;
    } cases[] = {
        {engine::AssetReaderError::not_found("maps/a.dat"), IoErrorKind::NotFound, "asset maps/a.dat was not found"},
        {engine::AssetReaderError::io("maps/a.dat", "disk gone"), IoErrorKind::Other,
         "could not read asset maps/a.dat: disk gone"},
    };
    for (const auto& c : cases) {
        FailingReader reader(c.error);
        const auto bytes = read_whole_source(reader);
        ASSERT_FALSE(bytes.has_value());
        EXPECT_EQ(bytes.error().kind, c.kind);
        EXPECT_EQ(bytes.error().message, c.message);
    }
    engine::BytesReader empty(std::vector<std::byte>{});
    const auto nothing = read_whole_source(empty);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->empty());
}

TEST(AssetLoaderLoadProtocol, SourcePathTextDropsTheLabelAndKeepsLetterCase) {
    const auto path = engine::AssetPath::parse("Maps\\Zoo\\Terrain.DAT#Chunk0");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(asset_source_path_text(*path), "Maps/Zoo/Terrain.DAT");
}

TEST(AssetLoaderLoadProtocol, ClassicDocumentsAreParsedUnderTheirResolvedPath) {
    const auto parsed = parse_classic_source_document("Entities\\./Units/../Lion.xml", bytes_of("<entity/>"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->path, "Entities/Lion.xml");

    const auto broken = parse_classic_source_document("Entities/../Lion.xml", bytes_of("<entity"));
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().kind, IoErrorKind::InvalidData);
    EXPECT_EQ(broken.error().message.rfind("invalid source markup in Lion.xml: ", 0), 0u) << broken.error().message;
}

}  // namespace
