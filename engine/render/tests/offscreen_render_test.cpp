// Off-screen rendering on the available device (lavapipe in CI), checked through read-back pixels. Every test
// runs with the validation layer on and fails when it reported an error.
#include <cmath>
#include <numbers>

#include <squish.h>

#include "engine/render/render_assets.hpp"
#include "engine/render/tests/render_test_app.hpp"
#include "engine/transform/visibility.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using engine::Color;
using engine::Image;
using engine::ImageFormat;
using engine::Mesh;
using engine::StandardMaterial;
using engine::Transform;
using render_test::pixel_at;
using render_test::PixelNear;
using render_test::RenderTestApp;
using render_test::Rgba;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

std::uint8_t encode(float linear) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(engine::linear_to_srgb(linear), 0.0f, 1.0f) * 255.0f));
}
Rgba encode(glm::vec3 linear) {
    return {encode(linear.r), encode(linear.g), encode(linear.b), 255};
}

StandardMaterial unlit(Color color) {
    StandardMaterial m;
    m.base_color = color;
    m.unlit = true;
    return m;
}

class OffscreenRender : public ::testing::Test {
protected:
    void TearDown() override {
        if (!app_)
            return;
        EXPECT_EQ(app_->validation_errors(), 0u) << "the validation layer reported errors";
        // Synchronisation and best-practices findings come as warnings.
        EXPECT_EQ(app_->world().resource<engine::RenderDiagnostics>().validation_warnings(), 0u)
            << "the validation layer reported warnings";
        if (engine::validation_requested(engine::ValidationMode::FromEnvironment)) {
            EXPECT_TRUE(app_->world().resource<engine::RenderDiagnostics>().adapter.validation_enabled)
                << "validation was asked for but is not on";
        }
    }
    RenderTestApp& app(engine::RenderSettings settings = RenderTestApp::headless_settings()) {
        if (!app_)
            app_.emplace(settings);
        return *app_;
    }

    // A camera looking down -Z at the XY plane, showing `height` world units from bottom to top of its viewport.
    engine::Entity spawn_ortho_camera(engine::Handle<Image> target, float height, std::int32_t order = 0,
                                      engine::ClearColorConfig clear = engine::clear_color_config::Custom{Color::BLACK},
                                      std::optional<engine::Viewport> viewport = std::nullopt) {
        engine::Camera camera;
        camera.order = order;
        camera.clear_color = clear;
        camera.viewport = viewport;
        camera.target = engine::ImageTarget{std::move(target)};
        engine::OrthographicProjection ortho;
        ortho.scaling = engine::OrthographicScaling::FixedVertical;
        ortho.scale = height;
        return app().world().spawn(camera, engine::Camera3d{}, engine::Projection::orthographic(ortho),
                                   Transform::from_xyz(0, 0, 10));
    }

    std::optional<RenderTestApp> app_;
};

// The pixel where a world point lands for a camera (as spawn_camera_3d places it) on a target of this size.
glm::vec2 project(glm::vec3 eye, glm::vec3 point, glm::uvec2 size) {
    engine::Projection projection = engine::Projection::perspective();
    projection.update(static_cast<float>(size.x), static_cast<float>(size.y));
    const Transform camera = Transform::from_translation(eye).looking_at(glm::vec3(0.0f), glm::vec3(0, 1, 0));
    const glm::vec4 clip = projection.clip_from_view() * glm::inverse(camera.compute_matrix()) * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * glm::vec2(size);
}

Rgba pixel(const Image& image, glm::vec2 at) {
    return image.pixel_rgba8(static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y));
}

TEST_F(OffscreenRender, ClearedTargetHoldsTheClearColourInItsOwnEncoding) {
    struct Case {
        ImageFormat format;
        Rgba expected;
    };
    // sRGB 0.5 is linear 0.214: an sRGB target stores 128 back, a linear target stores the linear value.
    const Case cases[] = {{ImageFormat::Rgba8UnormSrgb, {128, 64, 255, 255}},
                          {ImageFormat::Rgba8Unorm, {55, 13, 255, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::to_string(c.format));
        auto target = app().add_target(16, 8, c.format);
        app().spawn_camera_3d(target, {0, 0, 5}, 0, engine::clear_color_config::Custom{Color::srgb(0.5f, 0.25f, 1.0f)});
        std::optional<Image> image = app().capture(target, "_" + std::string(engine::to_string(c.format)));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 16u);
        EXPECT_EQ(image->height(), 8u);
        EXPECT_EQ(image->format(), c.format);
        EXPECT_THAT(pixel_at(*image, 0, 0), PixelNear(c.expected, 1));
        EXPECT_THAT(pixel_at(*image, 1, 1), PixelNear(c.expected, 1));
    }
}

TEST_F(OffscreenRender, DefaultClearUsesTheClearColorResource) {
    app().world().insert_resource(engine::ClearColor{Color::srgb(0.0f, 1.0f, 0.0f)});
    auto target = app().add_target(8, 8);
    app().spawn_camera_3d(target, {0, 0, 5}, 0, engine::clear_color_config::Default{});
    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(kGreen, 1));
}

TEST_F(OffscreenRender, LitCubeFacesFollowLambertianShading) {
    const glm::uvec2 size{96, 64};
    const glm::vec3 eye{3.0f, 2.5f, 5.0f};
    const Color base = Color::srgb(1.0f, 0.5f, 0.25f);
    const glm::vec3 base_linear = glm::vec3(base.to_linear());
    const float ambient = 0.2f;
    const float illuminance = 6000.0f;

    auto target = app().add_target(size.x, size.y);
    app().world().insert_resource(engine::AmbientLight{Color::WHITE, ambient});
    app().spawn_camera_3d(target, eye);
    StandardMaterial material;
    material.base_color = base;
    app().spawn_mesh(app().add(Mesh::cuboid(2, 2, 2)), material);
    // Light travelling along the entity's forward (-Z), tipped 30 degrees downwards: it reaches the +Z face at
    // 30 degrees, the +Y face at 60 degrees and the +X face not at all.
    app().world().spawn(engine::DirectionalLight{Color::WHITE, illuminance},
                        Transform::from_rotation(glm::angleAxis(-std::numbers::pi_v<float> / 6, glm::vec3(1, 0, 0))));

    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    const float full = illuminance / engine::kFullBrightLux;
    const glm::vec3 to_light = glm::normalize(
        glm::vec3(0.0f, std::sin(std::numbers::pi_v<float> / 6), std::cos(std::numbers::pi_v<float> / 6)));
    struct Face {
        const char* name;
        glm::vec3 centre;
        glm::vec3 normal;
    };
    const Face faces[] = {
        {"front", {0, 0, 1}, {0, 0, 1}}, {"right", {1, 0, 0}, {1, 0, 0}}, {"top", {0, 1, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        const float lambert = std::max(glm::dot(f.normal, to_light), 0.0f);
        EXPECT_THAT(pixel(*image, project(eye, f.centre, size)),
                    PixelNear(encode(base_linear * (ambient + full * lambert)), 3));
    }
    // Around the cube: the clear colour.
    EXPECT_THAT(pixel_at(*image, 0.02f, 0.02f), PixelNear(kBlack, 0));
}

TEST_F(OffscreenRender, PointLightFallsOffWithDistanceAndRange) {
    const glm::uvec2 size{64, 64};
    auto target = app().add_target(size.x, size.y);
    app().world().insert_resource(engine::AmbientLight{Color::WHITE, 0.0f});
    spawn_ortho_camera(target, 8.0f);
    app().spawn_mesh(app().add(Mesh::rectangle(8, 8)), StandardMaterial{});
    const float height = 2.0f;
    const float range = 4.0f;
    const float intensity = 4.0f * std::numbers::pi_v<float> * height * height * engine::kFullBrightLux * 0.5f;
    app().world().spawn(engine::PointLight{Color::WHITE, intensity, range}, Transform::from_xyz(0, 0, height));

    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    // Straight below: 0.5 of full brightness, faded by (1 - (d^2/r^2)^2)^2.
    const float fade_below = std::pow(1.0f - std::pow(height * height / (range * range), 2.0f), 2.0f);
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(encode(glm::vec3(0.5f * fade_below)), 3));
    // At the plane's corner the light is out of range.
    EXPECT_THAT(pixel_at(*image, 0.0f, 0.0f), PixelNear(kBlack, 0));
}

TEST_F(OffscreenRender, EmissionIsAddedAfterLighting) {
    auto target = app().add_target(8, 8);
    app().world().insert_resource(engine::AmbientLight{Color::WHITE, 0.0f});
    spawn_ortho_camera(target, 2.0f);
    StandardMaterial material;
    material.base_color = Color::WHITE;
    material.emissive = Color::srgb(0.0f, 0.5f, 0.0f);
    app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), material);
    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    // No light reaches the quad: only its emission shows.
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(Rgba{0, 128, 0, 255}, 1));
}

TEST_F(OffscreenRender, ChangedAssetsAreUploadedAgainAndDroppedOnesReleased) {
    auto target = app().add_target(8, 8);
    spawn_ortho_camera(target, 2.0f);
    auto texture = app().add(*Image::filled(1, 1, ImageFormat::Rgba8UnormSrgb, {255, 255, 255, 255}));
    StandardMaterial tinted = unlit(Color::srgb(1, 0, 0));
    tinted.base_color_texture = texture;
    auto material = app().add(tinted);
    auto mesh = app().add(Mesh::rectangle(2, 2));
    const engine::Entity quad =
        app().world().spawn(engine::Mesh3d{mesh}, engine::MeshMaterial3d{material}, Transform{});
    std::optional<Image> red = app().capture(target, "_red");
    ASSERT_TRUE(red);
    EXPECT_THAT(pixel_at(*red, 0.5f, 0.5f), PixelNear(kRed, 1));

    // A new base colour, then a new texture colour: each change reaches the GPU.
    app().world().resource<engine::Assets<StandardMaterial>>().get_mut(material.id())->base_color = Color::WHITE;
    std::optional<Image> white = app().capture(target, "_white");
    ASSERT_TRUE(white);
    EXPECT_THAT(pixel_at(*white, 0.5f, 0.5f), PixelNear(kWhite, 1));
    app().world().resource<engine::Assets<Image>>().get_mut(texture.id())->data_mut() = {0, 0, 255, 255};
    std::optional<Image> blue = app().capture(target, "_blue");
    ASSERT_TRUE(blue);
    EXPECT_THAT(pixel_at(*blue, 0.5f, 0.5f), PixelNear(kBlue, 1));

    // Once the last handles go, the GPU copies go too.
    engine::World& render = app().app().sub_app(engine::kRenderApp).world();
    EXPECT_EQ(render.resource<engine::GpuMeshes>().assets.size(), 1u);
    app().world().despawn(quad);
    mesh = {};
    material = {};
    app().update(3);
    EXPECT_TRUE(render.resource<engine::GpuMeshes>().assets.empty());
    EXPECT_TRUE(render.resource<engine::GpuMaterials>().assets.empty());
}

TEST_F(OffscreenRender, UnlitTexturedQuadShowsTheTextureExactly) {
    struct Case {
        const char* name;
        ImageFormat format;
        std::vector<std::uint8_t> texels;
    };
    // Red, green / blue, white, top row first.
    std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const Case cases[] = {{"rgba8_srgb", ImageFormat::Rgba8UnormSrgb, rgba},
                          {"rgba8_linear", ImageFormat::Rgba8Unorm, rgba}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.reset();
        auto target = app().add_target(32, 32);
        spawn_ortho_camera(target, 2.0f);
        Image texture = *Image::create(2, 2, c.format, c.texels);
        texture.sampler = engine::ImageSampler::nearest();
        StandardMaterial material = unlit(Color::WHITE);
        material.base_color_texture = app().add(std::move(texture));
        app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), material);

        std::optional<Image> image = app().capture(target, std::string("_") + c.name);
        ASSERT_TRUE(image);
        EXPECT_THAT(pixel_at(*image, 0.25f, 0.25f), PixelNear(kRed, 1));
        EXPECT_THAT(pixel_at(*image, 0.75f, 0.25f), PixelNear(kGreen, 1));
        EXPECT_THAT(pixel_at(*image, 0.25f, 0.75f), PixelNear(kBlue, 1));
        EXPECT_THAT(pixel_at(*image, 0.75f, 0.75f), PixelNear(kWhite, 1));
        EXPECT_EQ(app().validation_errors(), 0u);
    }
}

// Each level of a 64 x 64 chain is one colour; the quad is drawn 16 pixels wide (4 texels a pixel), so sampling
// reads level 2, with plain trilinear filtering or with anisotropy.
TEST_F(OffscreenRender, TexturesDrawnSmallSampleTheSmallerMipLevel) {
    const Rgba level_colours[] = {kRed, kGreen, kBlue, kWhite, {255, 0, 255, 255}, {0, 255, 255, 255}, kBlack};
    std::vector<std::uint8_t> chain;
    for (std::uint32_t level = 0; level < 7; ++level)
        for (std::uint32_t i = 0; i < (64u >> level) * (64u >> level); ++i)
            chain.insert(chain.end(), level_colours[level].begin(), level_colours[level].end());
    struct Case {
        const char* name;
        std::uint8_t anisotropy;
    };
    for (const Case& c : {Case{"trilinear", 1}, Case{"anisotropic", 16}}) {
        SCOPED_TRACE(c.name);
        app_.reset();
        auto target = app().add_target(64, 64);
        spawn_ortho_camera(target, 8.0f);  // 8 pixels a world unit
        Image texture = *Image::create_with_mips(64, 64, ImageFormat::Rgba8Unorm, 7, chain);
        texture.sampler.anisotropy_clamp = c.anisotropy;
        StandardMaterial material = unlit(Color::WHITE);
        material.base_color_texture = app().add(std::move(texture));
        app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), material);

        std::optional<Image> image = app().capture(target, std::string("_") + c.name);
        ASSERT_TRUE(image);
        for (std::uint32_t y = 26; y < 38; y += 3)
            for (std::uint32_t x = 26; x < 38; x += 3)
                EXPECT_THAT(image->pixel_rgba8(x, y), PixelNear(kBlue, 8)) << x << ", " << y;
        EXPECT_THAT(image->pixel_rgba8(4, 4), PixelNear(kBlack, 0));
    }
}

// A single-level texture gets its chain on upload: a one-texel checkerboard drawn 20 pixels wide (3.2 texels a
// pixel) averages to 50% grey everywhere, where sampling level 0 alone would alias into uneven stripes.
TEST_F(OffscreenRender, SingleLevelTexturesGetAGeneratedMipChain) {
    std::vector<std::uint8_t> checker;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.insert(checker.end(), {v, v, v, 255});
        }
    auto target = app().add_target(64, 64);
    spawn_ortho_camera(target, 8.0f);
    StandardMaterial material = unlit(Color::WHITE);
    material.base_color_texture = app().add(*Image::create(64, 64, ImageFormat::Rgba8Unorm, checker));
    app().spawn_mesh(app().add(Mesh::rectangle(2.5f, 2.5f)), material);

    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    for (std::uint32_t y = 24; y < 40; ++y)
        for (std::uint32_t x = 24; x < 40; ++x)
            ASSERT_THAT(image->pixel_rgba8(x, y), PixelNear(encode(glm::vec3(0.5f)), 6)) << x << ", " << y;
}

// Thousands of meshes and textures uploaded in one frame stay within a few device allocations.
TEST_F(OffscreenRender, ThousandsOfMeshesAndTexturesFitInAFewDeviceAllocations) {
    auto target = app().add_target(32, 32);
    spawn_ortho_camera(target, 2.0f);
    constexpr int kEach = 2000;
    for (int i = 0; i < kEach; ++i) {
        const auto shade = static_cast<std::uint8_t>(i % 256);
        StandardMaterial material = unlit(Color::WHITE);
        material.base_color_texture = app().add(*Image::filled(8, 8, ImageFormat::Rgba8UnormSrgb, {shade, 0, 0, 255}));
        app().spawn_mesh(app().add(Mesh::rectangle(0.01f, 0.01f)), material,
                         Transform::from_xyz(-0.9f + 0.0009f * static_cast<float>(i), 0, 0));
    }
    ASSERT_TRUE(app().capture(target));
    engine::World& render = app().app().sub_app(engine::kRenderApp).world();
    EXPECT_EQ(render.resource<engine::GpuMeshes>().assets.size(), std::size_t{kEach});
    EXPECT_EQ(render.resource<engine::GpuTextures>().assets.size(), std::size_t{kEach} + 1) << "and the target";
    const auto& device = render.resource<engine::RenderContext>().device;
    EXPECT_LE(device->allocator().device_allocation_count(), 16u);
    EXPECT_LT(device->allocator().device_allocation_count(), device->limits().maxMemoryAllocationCount);
}

TEST_F(OffscreenRender, BlockCompressedTexturesLookTheSameUploadedOrDecoded) {
    // A 4x4 BC1 block of two colours, made by the same library that decodes it.
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        const bool left = (i % 4) < 2;
        pixels[i * 4 + 0] = left ? 255 : 0;
        pixels[i * 4 + 1] = 0;
        pixels[i * 4 + 2] = left ? 0 : 255;
        pixels[i * 4 + 3] = 255;
    }
    std::vector<std::uint8_t> block(8);
    squish::CompressImage(pixels.data(), 4, 4, block.data(), squish::kDxt1);
    Image bc1 = *Image::create(4, 4, ImageFormat::Bc1RgbaUnormSrgb, block);
    bc1.sampler = engine::ImageSampler::nearest();

    EXPECT_EQ(engine::texture_upload_plan(ImageFormat::Bc1RgbaUnormSrgb, true), engine::TextureUpload::AsStored);
    EXPECT_EQ(engine::texture_upload_plan(ImageFormat::Bc1RgbaUnormSrgb, false), engine::TextureUpload::DecodeToRgba8);

    std::vector<Image> results;
    for (const Image& texture : {bc1, bc1.to_rgba8()}) {
        app_.reset();
        auto target = app().add_target(16, 16);
        spawn_ortho_camera(target, 2.0f);
        StandardMaterial material = unlit(Color::WHITE);
        material.base_color_texture = app().add(texture);
        app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), material);
        std::optional<Image> image = app().capture(target, "_" + std::string(engine::to_string(texture.format())));
        ASSERT_TRUE(image);
        results.push_back(std::move(*image));
    }
    EXPECT_THAT(pixel_at(results[0], 0.2f, 0.5f), PixelNear(kRed, 2));
    EXPECT_THAT(pixel_at(results[0], 0.8f, 0.5f), PixelNear(kBlue, 2));
    EXPECT_EQ(results[0].data(), results[1].data());
}

TEST_F(OffscreenRender, CamerasDrawInOrderAndLaterOnesKeepWhatIsThereWithoutAClearColour) {
    struct Case {
        const char* name;
        std::int32_t red_order;
        std::int32_t green_order;
        Rgba right_half;
    };
    // The red camera clears the whole target; the green one draws a quad into the right half without clearing.
    const Case cases[] = {{"red_then_green", 0, 1, kGreen}, {"green_then_red", 1, 0, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.reset();
        auto target = app().add_target(32, 16);
        spawn_ortho_camera(target, 2.0f, c.red_order, engine::clear_color_config::Custom{Color::srgb(1, 0, 0)});
        spawn_ortho_camera(target, 2.0f, c.green_order, engine::clear_color_config::None{},
                           engine::Viewport{{16, 0}, {16, 16}});
        app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), unlit(Color::srgb(0, 1, 0)));

        std::optional<Image> image = app().capture(target, std::string("_") + c.name);
        ASSERT_TRUE(image);
        EXPECT_THAT(pixel_at(*image, 0.1f, 0.5f), PixelNear(kRed, 1));
        EXPECT_THAT(pixel_at(*image, 0.9f, 0.5f), PixelNear(c.right_half, 1));
    }
}

TEST_F(OffscreenRender, Camera2dClearsOnlyItsViewportOverA3dCamera) {
    auto target = app().add_target(16, 16);
    spawn_ortho_camera(target, 2.0f, 0, engine::clear_color_config::Custom{Color::srgb(1, 0, 0)});
    engine::Camera overlay;
    overlay.order = 1;
    overlay.clear_color = engine::clear_color_config::Custom{Color::srgb(0, 0, 1)};
    overlay.viewport = engine::Viewport{{0, 8}, {16, 8}};
    overlay.target = engine::ImageTarget{target};
    app().world().spawn(overlay, engine::Camera2d{}, Transform{});
    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.2f), PixelNear(kRed, 1));
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.8f), PixelNear(kBlue, 1));
}

TEST_F(OffscreenRender, RenderLayersAndVisibilityDecideWhichCameraDrawsAnEntity) {
    auto layer0_target = app().add_target(16, 16);
    auto layer1_target = app().add_target(16, 16);
    spawn_ortho_camera(layer0_target, 2.0f);
    const engine::Entity layer1_camera = spawn_ortho_camera(layer1_target, 2.0f);
    app().world().insert(layer1_camera, engine::RenderLayers::layer(1));

    auto quad = app().add(Mesh::rectangle(1, 1));
    // Default layer 0 on the left, layer 1 on the right, both layers in the middle row, a hidden one at the bottom.
    app().spawn_mesh(quad, unlit(Color::srgb(1, 0, 0)), Transform::from_xyz(-0.5f, 0.5f, 0));
    const engine::Entity on_layer1 =
        app().spawn_mesh(quad, unlit(Color::srgb(0, 1, 0)), Transform::from_xyz(0.5f, 0.5f, 0));
    app().world().insert(on_layer1, engine::RenderLayers::layer(1));
    const engine::Entity on_both =
        app().spawn_mesh(quad, unlit(Color::srgb(0, 0, 1)), Transform::from_xyz(-0.5f, -0.5f, 0));
    app().world().insert(on_both, engine::RenderLayers::layer(0).with(1));
    const engine::Entity hidden = app().spawn_mesh(quad, unlit(Color::WHITE), Transform::from_xyz(0.5f, -0.5f, 0));
    app().world().insert(hidden, engine::Visibility::Hidden);

    std::optional<Image> layer0 = app().capture(layer0_target, "_layer0");
    std::optional<Image> layer1 = app().capture(layer1_target, "_layer1");
    ASSERT_TRUE(layer0 && layer1);
    EXPECT_THAT(pixel_at(*layer0, 0.25f, 0.25f), PixelNear(kRed, 1));
    EXPECT_THAT(pixel_at(*layer0, 0.75f, 0.25f), PixelNear(kBlack, 0));
    EXPECT_THAT(pixel_at(*layer0, 0.25f, 0.75f), PixelNear(kBlue, 1));
    EXPECT_THAT(pixel_at(*layer0, 0.75f, 0.75f), PixelNear(kBlack, 0));
    EXPECT_THAT(pixel_at(*layer1, 0.25f, 0.25f), PixelNear(kBlack, 0));
    EXPECT_THAT(pixel_at(*layer1, 0.75f, 0.25f), PixelNear(kGreen, 1));
    EXPECT_THAT(pixel_at(*layer1, 0.25f, 0.75f), PixelNear(kBlue, 1));
    EXPECT_THAT(pixel_at(*layer1, 0.75f, 0.75f), PixelNear(kBlack, 0));
}

TEST_F(OffscreenRender, InactiveCamerasDrawNothing) {
    auto target = app().add_target(8, 8);
    spawn_ortho_camera(target, 2.0f, 0, engine::clear_color_config::Custom{Color::srgb(1, 0, 0)});
    const engine::Entity second =
        spawn_ortho_camera(target, 2.0f, 1, engine::clear_color_config::Custom{Color::srgb(0, 0, 1)});
    app().world().get_mut_untracked<engine::Camera>(second)->is_active = false;
    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(kRed, 1));
}

TEST_F(OffscreenRender, AlphaModesBlendMaskOrIgnoreAlpha) {
    struct Case {
        const char* name;
        engine::AlphaMode mode;
        float alpha;
        Rgba expected;
    };
    // Over a black clear: blending halves the (linear) colour; masking keeps or discards; opaque ignores alpha.
    const Case cases[] = {
        {"blend", engine::alpha_mode::Blend{}, 0.5f, encode(glm::vec3(0.5f, 0, 0))},
        {"mask_kept", engine::alpha_mode::Mask{0.25f}, 0.5f, kRed},
        {"mask_discarded", engine::alpha_mode::Mask{0.75f}, 0.5f, kBlack},
        {"opaque", engine::alpha_mode::Opaque{}, 0.1f, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.reset();
        auto target = app().add_target(8, 8);
        spawn_ortho_camera(target, 2.0f);
        StandardMaterial material = unlit(Color::srgba(1, 0, 0, c.alpha));
        material.alpha_mode = c.mode;
        app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), material);
        std::optional<Image> image = app().capture(target, std::string("_") + c.name);
        ASSERT_TRUE(image);
        Rgba got = pixel_at(*image, 0.5f, 0.5f);
        got[3] = 255;
        EXPECT_THAT(got, PixelNear(c.expected, 2));
    }
}

TEST_F(OffscreenRender, BackFacesAreCulledUnlessTheMaterialIsDoubleSided) {
    for (bool double_sided : {false, true}) {
        SCOPED_TRACE(double_sided ? "double_sided" : "single_sided");
        app_.reset();
        auto target = app().add_target(8, 8);
        spawn_ortho_camera(target, 2.0f);
        StandardMaterial material = unlit(Color::srgb(0, 1, 0));
        material.double_sided = double_sided;
        // Turned half a turn: the camera sees its back.
        app().spawn_mesh(app().add(Mesh::rectangle(2, 2)), material,
                         Transform::from_rotation(glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(0, 1, 0))));
        std::optional<Image> image = app().capture(target);
        ASSERT_TRUE(image);
        EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(double_sided ? kGreen : kBlack, 1));
    }
}

TEST_F(OffscreenRender, VertexColoursAndCustomAttributesAreCarried) {
    auto target = app().add_target(8, 8);
    spawn_ortho_camera(target, 2.0f);
    const engine::MeshVertexAttribute uv_effects{"Vertex_UvEffects", 9, engine::VertexFormat::Float32x3};
    const engine::MeshVertexAttribute biome{"Vertex_BiomeIndex", 11, engine::VertexFormat::Uint32};
    Mesh mesh = Mesh::rectangle(2, 2);
    ASSERT_TRUE(mesh.insert_attribute(Mesh::ATTRIBUTE_COLOR, std::vector<glm::vec4>(4, glm::vec4(0, 0, 1, 1))));
    ASSERT_TRUE(mesh.insert_attribute(uv_effects, std::vector<glm::vec3>(4, glm::vec3(1))));
    ASSERT_TRUE(mesh.insert_attribute(biome, std::vector<std::uint32_t>{1, 2, 3, 4}));
    app().spawn_mesh(app().add(std::move(mesh)), unlit(Color::WHITE));
    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(kBlue, 1));

    const auto& gpu = app().app().sub_app(engine::kRenderApp).world().resource<engine::GpuMeshes>();
    ASSERT_EQ(gpu.assets.size(), 1u);
    const engine::GpuMesh& uploaded = gpu.assets.begin()->second;
    ASSERT_TRUE(uploaded.find(9) && uploaded.find(11));
    EXPECT_EQ(uploaded.find(11)->attribute.format, engine::VertexFormat::Uint32);
}

TEST_F(OffscreenRender, MeshesOnlyForTheRenderWorldLeaveTheMainWorldAfterUpload) {
    auto target = app().add_target(8, 8);
    spawn_ortho_camera(target, 2.0f);
    Mesh mesh(engine::PrimitiveTopology::TriangleList, engine::RenderAssetUsages::RenderWorld);
    Mesh quad = Mesh::rectangle(2, 2);
    for (const auto& [id, data] : quad.attributes()) {
        if (id == Mesh::ATTRIBUTE_POSITION.id) {
            std::vector<glm::vec3> positions(data.count);
            std::memcpy(positions.data(), data.bytes.data(), data.bytes.size());
            ASSERT_TRUE(mesh.insert_attribute(Mesh::ATTRIBUTE_POSITION, positions));
        }
    }
    mesh.insert_indices(engine::Indices::u32({0, 1, 2, 0, 2, 3}));
    auto handle = app().add(std::move(mesh));
    app().spawn_mesh(handle, unlit(Color::srgb(0, 1, 0)));

    std::optional<Image> first = app().capture(target, "_first");
    std::optional<Image> later = app().capture(target, "_later");
    ASSERT_TRUE(first && later);
    EXPECT_FALSE(app().world().resource<engine::Assets<Mesh>>().contains(handle.id()));
    EXPECT_THAT(pixel_at(*later, 0.5f, 0.5f), PixelNear(kGreen, 1));
}

TEST_F(OffscreenRender, BadMeshesAndTargetsAreReportedAndSkipped) {
    kelvane_testing::logging::LogCapture log(engine::log::Level::Warn);
    auto target = app().add_target(8, 8);
    spawn_ortho_camera(target, 2.0f);
    Mesh broken = Mesh::rectangle(2, 2);
    broken.insert_indices(engine::Indices::u16({0, 1, 7}));
    app().spawn_mesh(app().add(std::move(broken)), unlit(Color::srgb(0, 1, 0)));
    auto grey = app().add(*Image::filled(4, 4, ImageFormat::R8Unorm, {9, 0, 0, 0}));
    spawn_ortho_camera(grey, 2.0f);

    std::optional<Image> image = app().capture(target);
    ASSERT_TRUE(image);
    EXPECT_THAT(pixel_at(*image, 0.5f, 0.5f), PixelNear(kBlack, 0));
    EXPECT_EQ(log.count("mesh cannot be drawn", "reason", engine::to_string(engine::MeshError::IndexOutOfRange)), 1u);
    EXPECT_EQ(log.count("camera target image cannot be drawn into"), 1u);
}

TEST_F(OffscreenRender, ScreenshotOfAMissingTargetFailsWithoutHanging) {
    kelvane_testing::logging::LogCapture log(engine::log::Level::Warn);
    app().update();
    std::optional<Image> image = app().capture_screenshot(engine::Screenshot::image(engine::Handle<Image>()));
    EXPECT_FALSE(image);
    EXPECT_EQ(log.count("screenshot could not be captured"), 1u);
    engine::WorldQuery<engine::Entity, engine::With<engine::Screenshot>> pending(app().world());
    EXPECT_TRUE(pending.get().is_empty());
}

TEST_F(OffscreenRender, LinePolygonModeFeatureIsEnabledWhenRequested) {
    engine::RenderSettings settings = RenderTestApp::headless_settings();
    settings.features.fill_mode_non_solid = true;
    RenderTestApp& render = app(settings);
    const auto& adapter = render.world().resource<engine::RenderDiagnostics>().adapter;
    EXPECT_TRUE(adapter.fill_mode_non_solid);
    EXPECT_FALSE(adapter.presentation);
}

}  // namespace
