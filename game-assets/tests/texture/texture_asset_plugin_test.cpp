// The texture plugin's two loaders through the real asset server over an in-memory archive: engine images of the
// archive-stored cursor and DDS forms shaped by the image settings, and interactive texture metadata.
#include "game-assets/texture/texture_asset_plugin.hpp"

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/type_info.hpp"
#include "engine/render/image.hpp"
#include "engine/render/image_loader_settings.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/texture/source_image_fixtures.hpp"
#include "game-assets/texture/compatible_source_image_asset_loading.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_and_borrowing_queries.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_loading.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace source_image_fixtures;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using game_assets_test::ZipBuilder;
using kelvane_game_assets::texture::InteractiveTextureMetadataAsset;

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// An application with the texture plugin over one archive; its finish step runs at the first update, so loads
// asked for before that wait for the image loader.
struct TextureApp {
    explicit TextureApp(TestInstallation& installation) : app(installation) {
        engine::init_asset<engine::Image>(app.app());
        app.app().add_plugins(kelvane_game_assets::texture::TextureAssetPlugin{});
    }
    const engine::AssetServer& server() { return app.world().resource<engine::AssetServer>(); }
    const engine::Assets<engine::Image>& images() { return app.world().resource<engine::Assets<engine::Image>>(); }
    bool settle(const std::vector<engine::UntypedAssetId>& ids) {
        return app.run_until([&](engine::World& world) {
            const auto& server = world.resource<engine::AssetServer>();
            return std::all_of(ids.begin(), ids.end(), [&](engine::UntypedAssetId id) {
                return server.load_state(id).is_loaded() || server.load_state(id).is_failed();
            });
        });
    }
    std::string failure(engine::UntypedAssetId id) {
        const auto state = server().load_state(id);
        return state.is_failed() && state.error ? state.error->detail : std::string("not failed");
    }

    AssetTestApp app;
};

TEST(TextureAssetPlugin, BuildRegistersTheLoadersUnderTheirModulePathsWithoutDuplicateWarnings) {
    using namespace kelvane_game_assets::texture;
    EXPECT_EQ(engine::type_name<CompatibleSourceImageAssetLoader>(),
              "kelvane_game_assets::texture::compatible_source_image_asset_loading::CompatibleSourceImageAssetLoader");
    EXPECT_EQ(engine::type_name<InteractiveTextureMetadataAssetLoader>(),
              "kelvane_game_assets::texture::interactive_texture_metadata_asset_loading::"
              "InteractiveTextureMetadataAssetLoader");
    EXPECT_EQ(engine::type_name<InteractiveTextureMetadataAsset>(),
              "kelvane_game_assets::texture::interactive_texture_metadata_asset_and_borrowing_queries::"
              "InteractiveTextureMetadataAsset");
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"ui/readme.txt", "nothing"}});
    TextureApp app(installation);
    app.app.update();
    EXPECT_EQ(logs.count("duplicate asset loader"), 0u);
    EXPECT_EQ(logs.count("duplicate preregistered asset loader"), 0u);
}

TEST(TextureAssetPlugin, CursorAndDdsImagesAskedForBeforeTheFinishStepLoadAfterIt) {
    const Bytes frame = pattern_rgba(2, 2, 40);
    const Bytes rock = pattern_rgba(3, 1, 70);
    TestInstallation installation;
    installation.archive(
        "x300_000.fpk", {{"ui/arrow.cur", text_of(cursor_file({CursorImage{2, 2, 0, 0, icon_bitmap_32(2, 2, frame)},
                                                               CursorImage{2, 2, 1, 1, icon_bitmap_32(2, 2, frame)}}))},
                         {"textures/rock.dds", text_of(argb_dds(3, 1, rock))},
                         {"textures/broken.dds", "not a dds file"}});
    TextureApp app(installation);
    const auto cursor = app.server().load<engine::Image>("ui/arrow.fpcur");
    const auto dds = app.server().load<engine::Image>("textures/rock.fpdds");
    const auto broken = app.server().load<engine::Image>("textures/broken.fpdds");
    ASSERT_TRUE(app.settle({cursor.id().untyped(), dds.id().untyped(), broken.id().untyped()}));

    const engine::Image* atlas = app.images().get(cursor);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->width(), 4u);
    EXPECT_EQ(atlas->height(), 2u);
    EXPECT_EQ(atlas->pixel_rgba8(2, 0), (std::array<std::uint8_t, 4>{40, 40, 40 ^ 0x5A, 255}));
    const engine::Image* surface = app.images().get(dds);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->format(), engine::ImageFormat::Rgba8UnormSrgb);
    EXPECT_EQ(surface->data(), rock);
    EXPECT_NE(app.failure(broken.id().untyped()).find("DDS"), std::string::npos) << app.failure(broken.id().untyped());
}

TEST(TextureAssetPlugin, DdsImagesKeepOnlyTheirFirstSurface) {
    // Every layer and mip level of the file is decoded, but the image is the first surface alone: the bytes of the
    // others must not stay allocated with it for the life of the asset.
    const Bytes first = pattern_rgba(4, 2, 30);
    const auto chain = [&](std::uint32_t layers) {
        Bytes rgba;
        for (std::uint32_t layer = 0; layer < layers; ++layer) {
            for (const Bytes& level : {first, pattern_rgba(2, 1, 90), pattern_rgba(1, 1, 150)})
                rgba.insert(rgba.end(), level.begin(), level.end());
        }
        return bgra_of(rgba);
    };
    DdsFields mips;
    mips.width = 4;
    mips.height = 2;
    mips.mip_count = 3;
    DdsFields cube = mips;
    cube.caps2 = 0xFE00;
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"textures/mips.dds", text_of(dds_file(mips, chain(1)))},
                                          {"textures/sky.dds", text_of(dds_file(cube, chain(6)))}});
    TextureApp app(installation);
    const auto mipped = app.server().load<engine::Image>("textures/mips.fpdds");
    const auto sky = app.server().load<engine::Image>("textures/sky.fpdds");
    ASSERT_TRUE(app.settle({mipped.id().untyped(), sky.id().untyped()}));
    for (const auto& handle : {mipped, sky}) {
        const engine::Image* image = app.images().get(handle);
        ASSERT_NE(image, nullptr) << app.failure(handle.id().untyped());
        EXPECT_EQ(image->mip_level_count(), 1u);
        EXPECT_EQ(image->data(), first);
        EXPECT_EQ(image->data().capacity(), first.size());
    }
}

TEST(TextureAssetPlugin, ImageSettingsShapeTheDecodedSurface) {
    // Four rows of two pixels, so that the array layouts have something to cut.
    const Bytes tall = pattern_rgba(2, 4, 10);
    const engine::ImageSampler nearest = engine::ImageSampler::nearest();

    struct Case {
        const char* name;
        std::function<void(engine::ImageLoaderSettings&)> configure;
        // Expected image; an empty `error` means the load succeeds.
        engine::ImageFormat format;
        std::uint32_t height;
        std::uint32_t layers;
        std::string error;
    };
    const Case cases[] = {
        {"sRGB by default", [](engine::ImageLoaderSettings&) {}, engine::ImageFormat::Rgba8UnormSrgb, 4, 1, ""},
        {"linear when not sRGB", [](engine::ImageLoaderSettings& s) { s.is_srgb = false; },
         engine::ImageFormat::Rgba8Unorm, 4, 1, ""},
        {"format replaced after decoding",
         [](engine::ImageLoaderSettings& s) {
             s.is_srgb = false;
             s.texture_format = engine::ImageFormat::Rgba8UnormSrgb;
         },
         engine::ImageFormat::Rgba8UnormSrgb, 4, 1, ""},
        {"rows stacked as layers",
         [](engine::ImageLoaderSettings& s) { s.array_layout = engine::ImageLayerRowCount{2}; },
         engine::ImageFormat::Rgba8UnormSrgb, 2, 2, ""},
        {"cells of one pixel",
         [](engine::ImageLoaderSettings& s) {
             s.array_layout = engine::ImageLayerCellSize{1, 1};
         },
         engine::ImageFormat::Rgba8UnormSrgb, 1, 8, ""},
        {"a format of another size",
         [](engine::ImageLoaderSettings& s) { s.texture_format = engine::ImageFormat::Bc1RgbaUnorm; },
         engine::ImageFormat::Rgba8UnormSrgb, 0, 0,
         std::string(engine::to_string(engine::ImageError::DataSizeMismatch))},
        {"rows that do not divide the height",
         [](engine::ImageLoaderSettings& s) { s.array_layout = engine::ImageLayerRowCount{3}; },
         engine::ImageFormat::Rgba8UnormSrgb, 0, 0,
         std::string(engine::to_string(engine::ImageReinterpretError::LayersDoNotDivide))},
    };
    // A path loads once, with the settings of its first request: each case has its own copy of the file.
    TestInstallation installation;
    ZipBuilder archive;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        archive.add_stored(fmt::format("textures/tall{}.dds", i), text_of(argb_dds(2, 4, tall)));
    installation.archive("x300_000.fpk", archive);
    TextureApp app(installation);
    std::vector<engine::Handle<engine::Image>> handles;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        handles.push_back(app.server().load_with_settings<engine::Image, engine::ImageLoaderSettings>(
            fmt::format("textures/tall{}.fpdds", i),
            [configure = cases[i].configure, nearest](engine::ImageLoaderSettings& s) {
                s.sampler = nearest;
                configure(s);
            }));
    }
    std::vector<engine::UntypedAssetId> ids;
    for (const auto& handle : handles)
        ids.push_back(handle.id().untyped());
    ASSERT_TRUE(app.settle(ids));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (!c.error.empty()) {
            EXPECT_TRUE(app.failure(ids[i]).ends_with(": " + c.error)) << app.failure(ids[i]);
            continue;
        }
        const engine::Image* image = app.images().get(handles[i]);
        ASSERT_NE(image, nullptr) << app.failure(ids[i]);
        EXPECT_EQ(image->format(), c.format);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(image->array_layer_count(), c.layers);
        EXPECT_EQ(image->sampler, nearest);
        EXPECT_EQ(image->data(), tall);
    }
}

TEST(TextureAssetPlugin, ImageLoadsAreTimedWhileStatisticsAreRecorded) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"textures/rock.dds", text_of(argb_dds(3, 1, pattern_rgba(3, 1, 70)))},
                                          {"textures/broken.dds", "not a dds file"}});
    TextureApp app(installation);
    kelvane_game_assets::asset_source::begin_asset_read_statistics(app.app.source());

    const auto good = app.server().load<engine::Image>("textures/rock.fpdds");
    const auto bad = app.server().load<engine::Image>("textures/broken.fpdds");
    ASSERT_TRUE(app.settle({good.id().untyped(), bad.id().untyped()}));
    // A failed load is counted like a successful one.
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(app.app.source());
    ASSERT_EQ(statistics.by_loader.count("compatible_image"), 1u);
    EXPECT_EQ(statistics.by_loader.at("compatible_image").reads, 2u);
    EXPECT_EQ(statistics.by_loader.at("compatible_image").bytes, 0u);
}

TEST(TextureAssetPlugin, InteractiveMetadataHoldsTheHitMaskAndTheCursorAtlas) {
    const Bytes small = pattern_rgba(2, 2, 40);
    const Bytes large = pattern_rgba(3, 3, 80);
    // Alpha 64 is not enough to hit; 65 is.
    const Bytes threshold = {1, 2, 3, 64, 1, 2, 3, 65};
    TestInstallation installation;
    installation.archive(
        "x300_000.fpk", {{"ui/arrow.cur", text_of(cursor_file({CursorImage{2, 2, 0, 0, icon_bitmap_32(2, 2, small)},
                                                               CursorImage{3, 3, 1, 2, icon_bitmap_32(3, 3, large)}}))},
                         {"ui/icon.png", text_of(png_file(2, 2, small))},
                         {"ui/edge.png", text_of(png_file(2, 1, threshold))},
                         {"ui/broken.cur", "not a cursor"}});
    TextureApp app(installation);
    const auto cursor = app.server().load<InteractiveTextureMetadataAsset>("ui/arrow.cur");
    const auto icon = app.server().load<InteractiveTextureMetadataAsset>("ui/icon.png");
    const auto edge = app.server().load<InteractiveTextureMetadataAsset>("ui/edge.png");
    const auto broken = app.server().load<InteractiveTextureMetadataAsset>("ui/broken.cur");
    ASSERT_TRUE(app.settle({cursor.id().untyped(), icon.id().untyped(), edge.id().untyped(), broken.id().untyped()}));
    const auto& assets = app.app.world().resource<engine::Assets<InteractiveTextureMetadataAsset>>();

    const InteractiveTextureMetadataAsset* metadata = assets.get(cursor);
    ASSERT_TRUE(metadata && metadata->cursor && metadata->atlas);
    EXPECT_EQ(metadata->cursor->frames.size(), 2u);
    EXPECT_EQ(metadata->hit_mask.width, 3u);
    EXPECT_EQ(metadata->atlas->path()->to_string(), "ui/arrow.cur#interactive-atlas");
    ASSERT_TRUE(app.app.run_until([&](engine::World&) { return app.images().get(*metadata->atlas) != nullptr; }));
    EXPECT_EQ(app.images().get(*metadata->atlas)->width(), 5u);
    // The largest frame is stored with the load although the metadata does not hold it.
    const auto frame = app.server().load<engine::Image>("ui/arrow.cur#interactive-image");
    ASSERT_TRUE(app.app.run_until([&](engine::World&) { return app.images().get(frame) != nullptr; }));
    EXPECT_EQ(app.images().get(frame)->data(), large);

    const InteractiveTextureMetadataAsset* picture = assets.get(icon);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->cursor || picture->atlas);
    EXPECT_EQ(picture->hit_mask.bits, (Bytes{0b1001}));
    ASSERT_NE(assets.get(edge), nullptr);
    EXPECT_EQ(assets.get(edge)->hit_mask.bits, (Bytes{0b10}));
    EXPECT_TRUE(app.server().load_state(broken.id().untyped()).is_failed());
}

}  // namespace
