#include "game-assets/texture/texture_asset_plugin.hpp"

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/type_info.hpp"
#include "engine/render/image.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/texture/source_image_fixtures.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_and_borrowing_queries.hpp"

namespace {

using namespace source_image_fixtures;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(TextureAssetPlugin, FinishRegistersTheLoaderOfTheArchiveStoredCursorAndDdsForms) {
    const Bytes frame = pattern_rgba(2, 2, 40);
    const Bytes rock = pattern_rgba(3, 1, 70);
    TestInstallation installation;
    installation.archive(
        "x300_000.fpk", {{"ui/arrow.cur", text_of(cursor_file({CursorImage{2, 2, 0, 0, icon_bitmap_32(2, 2, frame)},
                                                               CursorImage{2, 2, 1, 1, icon_bitmap_32(2, 2, frame)}}))},
                         {"textures/rock.dds", text_of(argb_dds(3, 1, rock))}});
    AssetTestApp app(installation);
    engine::init_asset<engine::Image>(app.app());
    app.app().add_plugins(kelvane_game_assets::texture::TextureAssetPlugin{});

    auto& server = app.world().resource<engine::AssetServer>();
    const auto cursor = server.load<engine::Image>("ui/arrow.fpcur");
    const auto dds = server.load<engine::Image>("textures/rock.fpdds");
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        const auto& images = world.resource<engine::Assets<engine::Image>>();
        return images.get(cursor) != nullptr && images.get(dds) != nullptr;
    }));
    const auto& images = app.world().resource<engine::Assets<engine::Image>>();
    const engine::Image* atlas = images.get(cursor);
    EXPECT_EQ(atlas->width(), 4u);
    EXPECT_EQ(atlas->height(), 2u);
    EXPECT_EQ(atlas->pixel_rgba8(2, 0), (std::array<std::uint8_t, 4>{40, 40, 40 ^ 0x5A, 255}));
    const engine::Image* surface = images.get(dds);
    EXPECT_EQ(surface->data(), rock);
}

TEST(TextureAssetPlugin, ImageLoadsAreTimedWhileStatisticsAreRecorded) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"textures/rock.dds", text_of(argb_dds(3, 1, pattern_rgba(3, 1, 70)))},
                                          {"textures/broken.dds", "not a dds file"}});
    AssetTestApp app(installation);
    engine::init_asset<engine::Image>(app.app());
    app.app().add_plugins(kelvane_game_assets::texture::TextureAssetPlugin{});
    kelvane_game_assets::asset_source::begin_asset_read_statistics(app.source());

    auto& server = app.world().resource<engine::AssetServer>();
    const auto good = server.load<engine::Image>("textures/rock.fpdds");
    const auto bad = server.load<engine::Image>("textures/broken.fpdds");
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        const auto& assets = world.resource<engine::AssetServer>();
        return assets.load_state(good.id().untyped()).is_loaded() && assets.load_state(bad.id().untyped()).is_failed();
    }));
    // A failed load is counted like a successful one.
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(app.source());
    ASSERT_EQ(statistics.by_loader.count("compatible_image"), 1u);
    EXPECT_EQ(statistics.by_loader.at("compatible_image").reads, 2u);
    EXPECT_EQ(statistics.by_loader.at("compatible_image").bytes, 0u);
}

TEST(TextureAssetPlugin, InteractiveMetadataKeepsTheHitMaskAndTheCursorImagesAsSubAssets) {
    using kelvane_game_assets::texture::InteractiveTextureMetadataAsset;
    EXPECT_EQ(engine::type_name<InteractiveTextureMetadataAsset>(),
              "kelvane_game_assets::texture::interactive_texture_metadata_asset_and_borrowing_queries::"
              "InteractiveTextureMetadataAsset");
    const Bytes small = pattern_rgba(2, 2, 40);
    const Bytes large = pattern_rgba(3, 3, 80);
    TestInstallation installation;
    installation.archive(
        "x300_000.fpk", {{"ui/arrow.cur", text_of(cursor_file({CursorImage{2, 2, 0, 0, icon_bitmap_32(2, 2, small)},
                                                               CursorImage{3, 3, 1, 2, icon_bitmap_32(3, 3, large)}}))},
                         {"ui/icon.png", text_of(png_file(2, 2, small))}});
    AssetTestApp app(installation);
    engine::init_asset<engine::Image>(app.app());
    app.app().add_plugins(kelvane_game_assets::texture::TextureAssetPlugin{});

    auto& server = app.world().resource<engine::AssetServer>();
    const auto cursor = server.load<InteractiveTextureMetadataAsset>("ui/arrow.cur");
    const auto icon = server.load<InteractiveTextureMetadataAsset>("ui/icon.png");
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        const auto& assets = world.resource<engine::Assets<InteractiveTextureMetadataAsset>>();
        return assets.get(cursor) != nullptr && assets.get(icon) != nullptr;
    }));
    const auto& assets = app.world().resource<engine::Assets<InteractiveTextureMetadataAsset>>();
    const InteractiveTextureMetadataAsset* metadata = assets.get(cursor);
    ASSERT_TRUE(metadata->cursor && metadata->image && metadata->atlas);
    EXPECT_EQ(metadata->cursor->frames.size(), 2u);
    EXPECT_EQ(metadata->hit_mask.width, 3u);
    const auto& images = app.world().resource<engine::Assets<engine::Image>>();
    ASSERT_TRUE(app.run_until([&](engine::World&) { return images.get(*metadata->atlas) != nullptr; }));
    EXPECT_EQ(images.get(*metadata->atlas)->width(), 5u);
    EXPECT_EQ(images.get(*metadata->image)->data(), large);
    EXPECT_EQ(metadata->atlas->path()->to_string(), "ui/arrow.cur#interactive-atlas");

    const InteractiveTextureMetadataAsset* picture = assets.get(icon);
    EXPECT_FALSE(picture->cursor || picture->image || picture->atlas);
    EXPECT_EQ(picture->hit_mask.bits, (Bytes{0b1001}));
}

}  // namespace
