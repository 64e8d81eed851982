// The renderer's CPU-side data: images, meshes, colours, projections, render layers and present-mode choice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <squish.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/render/camera.hpp"
#include "engine/render/color.hpp"
#include "engine/render/image.hpp"
#include "engine/render/image_loader_settings.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_layers.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window_surfaces.hpp"
#include "engine/window/window.hpp"
#include "testing/files/temp_dir.hpp"

namespace {

using engine::Image;
using engine::ImageError;
using engine::ImageFormat;
using engine::Mesh;
using engine::MeshError;

TEST(Image, RefusesSizesAndDataThatDoNotFit) {
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        ImageFormat format;
        std::size_t bytes;
        std::optional<ImageError> error;
    };
    const Case cases[] = {
        {"rgba8", 3, 2, ImageFormat::Rgba8UnormSrgb, 24, std::nullopt},
        {"r8", 3, 2, ImageFormat::R8Unorm, 6, std::nullopt},
        {"bc1 rounds up to blocks", 5, 3, ImageFormat::Bc1RgbaUnorm, 2 * 8, std::nullopt},
        {"bc3 blocks are 16 bytes", 4, 4, ImageFormat::Bc3RgbaUnormSrgb, 16, std::nullopt},
        {"zero width", 0, 2, ImageFormat::Rgba8Unorm, 0, ImageError::ZeroSize},
        {"zero height", 2, 0, ImageFormat::Rgba8Unorm, 0, ImageError::ZeroSize},
        {"too wide", engine::kMaxImageDimension + 1, 1, ImageFormat::R8Unorm, engine::kMaxImageDimension + 1,
         ImageError::TooLarge},
        {"short data", 2, 2, ImageFormat::Rgba8Unorm, 15, ImageError::DataSizeMismatch},
        {"long data", 2, 2, ImageFormat::R8Unorm, 5, ImageError::DataSizeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::create(c.width, c.height, c.format, std::vector<std::uint8_t>(c.bytes));
        if (c.error) {
            ASSERT_FALSE(image);
            EXPECT_EQ(image.error(), *c.error);
        } else {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->data().size(), c.bytes);
        }
    }
}

TEST(Image, MipChainsHoldEveryLevelInTurn) {
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        ImageFormat format;
        std::uint32_t levels;
        std::size_t bytes;
        std::optional<ImageError> error;
    };
    const Case cases[] = {
        {"rgba8 full chain", 4, 2, ImageFormat::Rgba8Unorm, 3, (8 + 2 + 1) * 4, std::nullopt},
        {"r8 partial chain", 5, 5, ImageFormat::R8Unorm, 2, 25 + 4, std::nullopt},
        {"bc1 levels below a block take a block", 8, 8, ImageFormat::Bc1RgbaUnorm, 4, (4 + 1 + 1 + 1) * 8,
         std::nullopt},
        {"one level too many", 4, 2, ImageFormat::Rgba8Unorm, 4, (8 + 2 + 1 + 1) * 4, ImageError::TooManyMipLevels},
        {"no level", 4, 4, ImageFormat::R8Unorm, 0, 0, ImageError::TooManyMipLevels},
        {"a level missing from the data", 4, 4, ImageFormat::R8Unorm, 3, 16 + 4, ImageError::DataSizeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::create_with_mips(c.width, c.height, c.format, c.levels, std::vector<std::uint8_t>(c.bytes));
        if (c.error) {
            ASSERT_FALSE(image);
            EXPECT_EQ(image.error(), *c.error);
        } else {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->mip_level_count(), c.levels);
            EXPECT_EQ(image->mip_level_offset(c.levels), c.bytes);
        }
    }

    // Converting keeps every level: R8 levels of 0x40 and 0x80 become grey RGBA levels.
    std::vector<std::uint8_t> grey(4 * 2, 0x40);
    grey.insert(grey.end(), 2, 0x80);
    const Image rgba = Image::create_with_mips(4, 2, ImageFormat::R8Unorm, 2, grey)->to_rgba8();
    ASSERT_EQ(rgba.mip_level_count(), 2u);
    ASSERT_EQ(rgba.data().size(), (8u + 2u) * 4u);
    EXPECT_EQ(rgba.data()[rgba.mip_level_offset(1)], 0x80);
    EXPECT_EQ(rgba.data()[rgba.mip_level_offset(1) - 4], 0x40);
    EXPECT_FALSE(Image::render_target(4, 4)->generate_mipmaps) << "render targets are drawn at their own size";
}

TEST(Image, ConvertsToRgba8KeepingTheColourSpace) {
    Image grey = *Image::create(2, 1, ImageFormat::R8Unorm, {10, 200});
    Image rgba = grey.to_rgba8();
    EXPECT_EQ(rgba.format(), ImageFormat::Rgba8Unorm);
    EXPECT_EQ(rgba.pixel_rgba8(1, 0), (std::array<std::uint8_t, 4>{200, 200, 200, 255}));

    // An 8x4 image of two colours survives BC3 compression and decoding.
    std::vector<std::uint8_t> source(8 * 4 * 4);
    for (std::size_t i = 0; i < source.size(); i += 4) {
        const bool left = (i / 4) % 8 < 4;
        source[i] = left ? 255 : 0;
        source[i + 1] = left ? 0 : 255;
        source[i + 2] = 0;
        source[i + 3] = left ? 255 : 128;
    }
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(squish::GetStorageRequirements(8, 4, squish::kDxt5)));
    squish::CompressImage(source.data(), 8, 4, blocks.data(), squish::kDxt5);
    Image bc3 = *Image::create(8, 4, ImageFormat::Bc3RgbaUnormSrgb, blocks);
    Image decoded = bc3.to_rgba8();
    EXPECT_EQ(decoded.format(), ImageFormat::Rgba8UnormSrgb);
    EXPECT_EQ(decoded.pixel_rgba8(0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    const auto right = decoded.pixel_rgba8(7, 3);
    EXPECT_EQ(right[1], 255);
    EXPECT_NEAR(right[3], 128, 2);
    EXPECT_EQ(decoded.pixel_rgba8(8, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(Image, ArrayLayoutsCutTheImageIntoLayersInRowOrder) {
    using engine::ImageReinterpretError;
    // A 4 x 2 grey image whose pixel values are their indices: rows 0 1 2 3 and 4 5 6 7.
    const auto grey = [] { return *Image::create(4, 2, ImageFormat::R8Unorm, {0, 1, 2, 3, 4, 5, 6, 7}); };
    struct Case {
        const char* name;
        engine::ImageArrayLayout layout;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t layers;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"two rows stacked", engine::ImageLayerRowCount{2}, 4, 1, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"rows one pixel high", engine::ImageLayerRowHeight{1}, 4, 1, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"two columns", engine::ImageLayerGrid{2, 1}, 2, 2, 2, {0, 1, 4, 5, 2, 3, 6, 7}},
        {"cells of 1 x 1", engine::ImageLayerCellSize{1, 1}, 1, 1, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"cells of 2 x 1", engine::ImageLayerCellSize{2, 1}, 2, 1, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = grey();
        ASSERT_TRUE(engine::apply_image_array_layout(image, c.layout));
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_EQ(image.array_layer_count(), c.layers);
        EXPECT_EQ(image.data(), c.data);
    }

    struct Refusal {
        const char* name;
        engine::ImageArrayLayout layout;
        ImageReinterpretError error;
    };
    const Refusal refusals[] = {
        {"one layer", engine::ImageLayerRowCount{1}, ImageReinterpretError::TooFewLayers},
        {"zero rows", engine::ImageLayerRowCount{0}, ImageReinterpretError::TooFewLayers},
        {"zero row height", engine::ImageLayerRowHeight{0}, ImageReinterpretError::TooFewLayers},
        {"zero cell width", engine::ImageLayerCellSize{0, 1}, ImageReinterpretError::TooFewLayers},
        {"cells as large as the image", engine::ImageLayerCellSize{3, 2}, ImageReinterpretError::TooFewLayers},
        {"height not a multiple", engine::ImageLayerRowCount{3}, ImageReinterpretError::LayersDoNotDivide},
        {"width not a multiple", engine::ImageLayerGrid{3, 1}, ImageReinterpretError::LayersDoNotDivide},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        Image image = grey();
        const auto result = engine::apply_image_array_layout(image, r.layout);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), r.error);
        EXPECT_EQ(image.array_layer_count(), 1u);
        EXPECT_EQ(image.height(), 2u);
    }

    Image layered = grey();
    ASSERT_TRUE(layered.reinterpret_stacked_2d_as_array(2));
    EXPECT_EQ(layered.reinterpret_stacked_2d_as_array(2).error(), ImageReinterpretError::AlreadyLayered);
    // Converting keeps every layer.
    const Image rgba = layered.to_rgba8();
    EXPECT_EQ(rgba.array_layer_count(), 2u);
    ASSERT_EQ(rgba.data().size(), 32u);
    EXPECT_EQ(rgba.data()[7 * 4], 7);
    auto compressed = Image::create(4, 8, ImageFormat::Bc1RgbaUnorm, std::vector<std::uint8_t>(16));
    EXPECT_EQ(compressed->reinterpret_stacked_2d_as_array(2).error(), ImageReinterpretError::NotReinterpretable);
}

TEST(Image, FormatReinterpretationKeepsTheBytesOfTheSameSize) {
    auto image = Image::create(4, 4, ImageFormat::Rgba8UnormSrgb, std::vector<std::uint8_t>(64, 9));
    ASSERT_TRUE(image->reinterpret_format(ImageFormat::Rgba8Unorm));
    EXPECT_EQ(image->format(), ImageFormat::Rgba8Unorm);
    EXPECT_EQ(image->data(), std::vector<std::uint8_t>(64, 9));
    EXPECT_EQ(image->reinterpret_format(ImageFormat::Bc1RgbaUnorm).error(), ImageError::DataSizeMismatch);
    EXPECT_EQ(image->format(), ImageFormat::Rgba8Unorm);
}

TEST(Image, BlockCompressionIsDecodedOnlyWhenTheDeviceLacksIt) {
    for (ImageFormat f : {ImageFormat::Rgba8UnormSrgb, ImageFormat::R8Unorm}) {
        EXPECT_EQ(engine::texture_upload_plan(f, false), engine::TextureUpload::AsStored);
    }
    for (ImageFormat f : {ImageFormat::Bc1RgbaUnorm, ImageFormat::Bc2RgbaUnormSrgb, ImageFormat::Bc3RgbaUnorm}) {
        EXPECT_EQ(engine::texture_upload_plan(f, true), engine::TextureUpload::AsStored);
        EXPECT_EQ(engine::texture_upload_plan(f, false), engine::TextureUpload::DecodeToRgba8);
    }
}

TEST(Png, WritesRgba8ImagesAndRefusesOthers) {
    kelvane_testing::files::TempDir folder;
    Image image = *Image::create(3, 2, ImageFormat::Rgba8UnormSrgb,
                                 {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const auto path = folder.path() / "image.png";
    ASSERT_TRUE(engine::write_png(image, path));
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 24), image.data());
    stbi_image_free(pixels);

    auto grey = engine::write_png(*Image::create(1, 1, ImageFormat::R8Unorm, {7}), folder.path() / "grey.png");
    ASSERT_FALSE(grey);
    EXPECT_EQ(grey.error(), engine::PngError::NotRgba8);
    auto nowhere = engine::write_png(image, folder.path() / "missing" / "image.png");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error(), engine::PngError::CannotOpen);
}

TEST(Mesh, AttributesMustMatchTheirFormat) {
    Mesh mesh(engine::PrimitiveTopology::TriangleList);
    auto wrong = mesh.insert_attribute(Mesh::ATTRIBUTE_NORMAL, std::vector<glm::vec2>(3));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), MeshError::FormatMismatch);
    EXPECT_EQ(mesh.attribute(Mesh::ATTRIBUTE_NORMAL.id), nullptr);

    const engine::MeshVertexAttribute water{"Vertex_WaterType", 13, engine::VertexFormat::Uint32};
    ASSERT_TRUE(mesh.insert_attribute(water, std::vector<std::uint32_t>{4, 5, 6}));
    ASSERT_NE(mesh.attribute(13), nullptr);
    EXPECT_EQ(mesh.attribute(13)->attribute, water);
    EXPECT_EQ(mesh.attribute(13)->bytes.size(), 12u);
}

TEST(Mesh, ValidationFindsWhatTheGpuCannotDraw) {
    auto triangle = [] {
        return Mesh(engine::PrimitiveTopology::TriangleList)
            .with_attribute(Mesh::ATTRIBUTE_POSITION, std::vector<glm::vec3>(3));
    };
    struct Case {
        const char* name;
        Mesh mesh;
        std::optional<MeshError> error;
    };
    Case cases[] = {
        {"plain triangle", triangle(), std::nullopt},
        {"u16 indices in range", triangle().with_indices(engine::Indices::u16({0, 1, 2})), std::nullopt},
        {"u32 index past the end", triangle().with_indices(engine::Indices::u32({0, 1, 3})),
         MeshError::IndexOutOfRange},
        {"no positions",
         Mesh(engine::PrimitiveTopology::PointList).with_attribute(Mesh::ATTRIBUTE_UV_0, std::vector<glm::vec2>(3)),
         MeshError::MissingPosition},
        {"short normals", triangle().with_attribute(Mesh::ATTRIBUTE_NORMAL, std::vector<glm::vec3>(2)),
         MeshError::VertexCountMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto valid = c.mesh.validate();
        if (c.error) {
            ASSERT_FALSE(valid);
            EXPECT_EQ(valid.error(), *c.error);
        } else {
            EXPECT_TRUE(valid);
        }
    }
}

TEST(Mesh, ShapesAreClosedAndWoundOutwards) {
    Mesh cube = Mesh::cuboid(2, 4, 6);
    ASSERT_TRUE(cube.validate());
    EXPECT_EQ(cube.vertex_count(), 24u);
    ASSERT_TRUE(cube.indices());
    EXPECT_EQ(cube.indices()->size(), 36u);
    const auto* positions =
        reinterpret_cast<const glm::vec3*>(cube.attribute(Mesh::ATTRIBUTE_POSITION.id)->bytes.data());
    const auto* normals = reinterpret_cast<const glm::vec3*>(cube.attribute(Mesh::ATTRIBUTE_NORMAL.id)->bytes.data());
    for (std::size_t t = 0; t < 36; t += 3) {
        const glm::vec3 a = positions[cube.indices()->get(t)];
        const glm::vec3 b = positions[cube.indices()->get(t + 1)];
        const glm::vec3 c = positions[cube.indices()->get(t + 2)];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normals[cube.indices()->get(t)]), 0.0f) << "triangle " << t / 3;
        EXPECT_EQ(glm::abs(a), glm::vec3(1, 2, 3));
    }
}

TEST(Color, SrgbAndLinearRoundTrip) {
    EXPECT_NEAR(engine::srgb_to_linear(0.5f), 0.2140f, 1e-4f);
    EXPECT_NEAR(engine::linear_to_srgb(0.2140f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(engine::srgb_to_linear(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine::srgb_to_linear(1.0f), 1.0f);
    const glm::vec4 linear = engine::Color::linear_rgba(0.2140f, 1.0f, 0.0f, 0.5f).to_linear();
    EXPECT_NEAR(linear.r, 0.2140f, 1e-4f);
    EXPECT_FLOAT_EQ(linear.a, 0.5f);
}

TEST(Projection, MapsViewSpaceToVulkanClipSpace) {
    struct Case {
        const char* name;
        engine::Projection projection;
        float near;
        float far;
    };
    engine::OrthographicProjection ortho;
    ortho.near = 0.0f;
    ortho.far = 100.0f;
    const Case cases[] = {{"perspective", engine::Projection::perspective(), 0.1f, 1000.0f},
                          {"orthographic", engine::Projection::orthographic(ortho), 0.0f, 100.0f}};
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.projection.update(200.0f, 100.0f);
        const glm::mat4 m = c.projection.clip_from_view();
        auto clip = [&](glm::vec3 p) {
            const glm::vec4 v = m * glm::vec4(p, 1.0f);
            return glm::vec3(v) / v.w;
        };
        EXPECT_NEAR(clip({0, 0, -c.near}).z, 0.0f, 1e-5f);
        EXPECT_NEAR(clip({0, 0, -c.far}).z, 1.0f, 1e-4f);
        // +Y in view space is up on screen: negative clip Y in Vulkan.
        EXPECT_LT(clip({0, 0.1f, -1.0f}).y, 0.0f);
        EXPECT_GT(clip({0.1f, 0, -1.0f}).x, 0.0f);
    }
    engine::Projection window_sized = engine::Projection::orthographic();
    window_sized.update(200.0f, 100.0f);
    EXPECT_EQ(std::get<engine::OrthographicProjection>(window_sized.value).area, glm::vec4(-100, -50, 100, 50));
    engine::Projection perspective = engine::Projection::perspective();
    perspective.update(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(std::get<engine::PerspectiveProjection>(perspective.value).aspect_ratio, 1.0f);
}

TEST(RenderLayers, CamerasDrawEntitiesSharingALayer) {
    using engine::RenderLayers;
    struct Case {
        const char* name;
        RenderLayers camera;
        RenderLayers entity;
        bool drawn;
    };
    const Case cases[] = {
        {"both default", RenderLayers(), RenderLayers(), true},
        {"other layer", RenderLayers(), RenderLayers::layer(3), false},
        {"shared layer", RenderLayers::layer(3).with(5), RenderLayers::layer(5), true},
        {"layer removed", RenderLayers::layer(3).with(5).without(5), RenderLayers::layer(5), false},
        {"none", RenderLayers::none(), RenderLayers(), false},
        {"all", RenderLayers::all(), RenderLayers::layer(63), true},
        {"out of range is no layer", RenderLayers::all(), RenderLayers::layer(64), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.camera.intersects(c.entity), c.drawn);
    }
}

TEST(PresentMode, FallsBackToWhatTheSurfaceOffers) {
    using engine::PresentMode;
    const std::vector<VkPresentModeKHR> all{VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR,
                                            VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_FIFO_RELAXED_KHR};
    const std::vector<VkPresentModeKHR> fifo_only{VK_PRESENT_MODE_FIFO_KHR};
    const std::vector<VkPresentModeKHR> mailbox{VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_FIFO_KHR};
    struct Case {
        PresentMode mode;
        const std::vector<VkPresentModeKHR>& available;
        VkPresentModeKHR chosen;
    };
    const Case cases[] = {
        {PresentMode::AutoNoVsync, all, VK_PRESENT_MODE_IMMEDIATE_KHR},
        {PresentMode::AutoNoVsync, mailbox, VK_PRESENT_MODE_MAILBOX_KHR},
        {PresentMode::AutoNoVsync, fifo_only, VK_PRESENT_MODE_FIFO_KHR},
        {PresentMode::AutoVsync, all, VK_PRESENT_MODE_FIFO_RELAXED_KHR},
        {PresentMode::AutoVsync, fifo_only, VK_PRESENT_MODE_FIFO_KHR},
        {PresentMode::Fifo, all, VK_PRESENT_MODE_FIFO_KHR},
        {PresentMode::Immediate, all, VK_PRESENT_MODE_IMMEDIATE_KHR},
        {PresentMode::Immediate, fifo_only, VK_PRESENT_MODE_FIFO_KHR},
        {PresentMode::Mailbox, mailbox, VK_PRESENT_MODE_MAILBOX_KHR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(engine::choose_present_mode(static_cast<std::uint8_t>(c.mode), c.available), c.chosen);
    }
}

}  // namespace
