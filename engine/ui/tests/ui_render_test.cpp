// The UI drawn off-screen on the Vulkan device (lavapipe in CI): a bordered panel with text in the embedded and the
// sans-serif face, an image, a source rectangle, a nine-slice and a clipped child, checked pixel by pixel. Every
// capture is kept as a PNG in ui_render_test_output/ beside the test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/tests/offscreen_ui.hpp"
#include "engine/ui/ui_clipping.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_plugin.hpp"
#include "engine/ui/ui_stack.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_text.hpp"

namespace engine {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

class UiRenderTest : public ::testing::Test, public OffscreenUi {
protected:
    UiRenderTest() : OffscreenUi(kWidth, kHeight) {}

    Handle<Image> image(std::uint32_t w, std::uint32_t h, const std::function<Rgba(std::uint32_t, std::uint32_t)>& at) {
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const Rgba p = at(x, y);
                pixels.insert(pixels.end(), p.begin(), p.end());
            }
        Image img = *Image::create(w, h, ImageFormat::Rgba8UnormSrgb, std::move(pixels));
        img.sampler = ImageSampler::nearest();
        return world().resource<Assets<Image>>().add(std::move(img));
    }

    std::optional<Image> capture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return OffscreenUi::capture(std::string(info->test_suite_name()) + "." + info->name());
    }

    static constexpr std::uint32_t kWidth = 320;
    static constexpr std::uint32_t kHeight = 200;
};

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 6) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > tolerance)
            return ::testing::AssertionFailure() << "pixel is (" << int(got[0]) << ", " << int(got[1]) << ", "
                                                 << int(got[2]) << ", " << int(got[3]) << ")";
    return ::testing::AssertionSuccess();
}

// Pixels in [x0, x1) x [y0, y1) close to `colour`.
int count(const Image& image, int x0, int y0, int x1, int y1, Rgba colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near(image.pixel_rgba8(x, y), colour, 40))
                ++n;
    return n;
}

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kPanel{26, 51, 128, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

TEST_F(UiRenderTest, PanelWithTextImagesAndClipping) {
    if (!has_device())
        GTEST_SKIP() << "no Vulkan device";
    // The panel: a rounded, bordered background filling the target.
    Node panel_style = at(0, 0, kWidth, kHeight);
    panel_style.border = UiRect::all(Val::px(4));
    Entity panel = world().spawn(panel_style, UiTargetCamera{camera}, BackgroundColor{Color::srgb_u8(26, 51, 128)},
                                 BorderColor{Color::WHITE}, BorderRadius::all(Val::px(16)));

    // Text in the embedded face and in the sans-serif face.
    // Text in the embedded face (with a red shadow) and in the sans-serif face (underlined).
    Text comic_text = Text::single("Comic", TextFont{FontFamily::named("Comic Neue"), 32.0f}, Color::WHITE);
    comic_text.spans[0].shadow = TextShadow{{3.0f, 3.0f}, Color::srgb(1.0f, 0.0f, 0.0f)};
    Entity comic = world().spawn(at(16, 16, 150, 40), ChildOf(panel), comic_text);
    Text sans_text = Text::single("Sans", TextFont{FontFamily::sans_serif(), 32.0f, FontWeight::Bold},
                                  Color::srgb(1.0f, 1.0f, 0.0f));
    sans_text.spans[0].underline = true;
    Entity sans = world().spawn(at(16, 64, 150, 40), ChildOf(panel), sans_text);

    // A 2 x 2 image stretched over 64 x 64 pixels, and the same image cut down to its green quarter, mirrored.
    const Handle<Image> checker = image(2, 2, [](std::uint32_t x, std::uint32_t y) {
        return x == 0 ? (y == 0 ? kRed : kBlue) : (y == 0 ? kGreen : kWhite);
    });
    world().spawn(at(180, 16, 64, 64), ChildOf(panel), ImageNode{.image = checker});
    world().spawn(at(256, 16, 32, 32), ChildOf(panel),
                  ImageNode{.image = checker, .flip_x = true, .rect = Rect{{1, 0}, {2, 1}}});

    // A 12 x 12 frame: a red ring 4 pixels wide around green, sliced with insets of 4 over 120 x 60 pixels.
    const Handle<Image> frame = image(
        12, 12, [](std::uint32_t x, std::uint32_t y) { return (x < 4 || y < 4 || x >= 8 || y >= 8) ? kRed : kGreen; });
    world().spawn(
        at(180, 120, 120, 60), ChildOf(panel),
        ImageNode{.image = frame, .image_mode = NodeImageMode::sliced(TextureSlicer{BorderRect::all(4.0f), 1.0f})});

    // A clipping box whose blue child reaches beyond it.
    Node clip_style = at(16, 120, 40, 40);
    clip_style.overflow = Overflow::clip();
    Entity clipper = world().spawn(clip_style, ChildOf(panel));
    world().spawn(at(20, 20, 80, 40), ChildOf(clipper), BackgroundColor{Color::srgb(0.0f, 0.0f, 1.0f)});

    std::optional<Image> shot = capture();
    ASSERT_TRUE(shot.has_value());
    const Image& img = *shot;

    // Panel, border and the rounded corner left clear. Children sit inside the 4-pixel border.
    EXPECT_TRUE(near(img.pixel_rgba8(100, 150), kPanel));
    EXPECT_TRUE(near(img.pixel_rgba8(160, 1), kWhite));
    EXPECT_TRUE(near(img.pixel_rgba8(1, 1), kBlack));
    EXPECT_TRUE(near(img.pixel_rgba8(318, 100), kWhite));

    // Glyphs in each text node's box, in its colour, and none between the boxes; the shadow peeks out in red.
    EXPECT_GT(count(img, 20, 20, 170, 60, kWhite), 60);
    EXPECT_GT(count(img, 20, 20, 170, 60, kRed), 20);
    EXPECT_GT(count(img, 20, 68, 170, 108, kYellow), 60);
    EXPECT_EQ(count(img, 20, 60, 170, 68, kWhite), 0);
    EXPECT_EQ(world().get<ComputedNode>(comic)->size, glm::vec2(150, 40));
    // The underline: a solid yellow row under the whole run, below the baseline.
    const TextLayoutInfo* sans_info = world().get<TextLayoutInfo>(sans);
    ASSERT_NE(sans_info, nullptr);
    ASSERT_EQ(sans_info->runs.size(), 1u);
    const TextRunRect& run = sans_info->runs[0];
    const FaceMetrics& metrics = sans_info->span_metrics[0];
    const int underline_y =
        68 + static_cast<int>(run.baseline + metrics.underline_offset + metrics.underline_thickness * 0.5f);
    EXPECT_GT(underline_y, 68 + static_cast<int>(run.baseline));
    const int run_x0 = 20 + static_cast<int>(std::ceil(run.min.x)) + 1;
    const int run_x1 = 20 + static_cast<int>(run.max.x) - 1;
    EXPECT_EQ(count(img, run_x0, underline_y, run_x1, underline_y + 1, kYellow), run_x1 - run_x0);

    // Stretched image quadrants.
    EXPECT_TRUE(near(img.pixel_rgba8(194, 30), kRed));
    EXPECT_TRUE(near(img.pixel_rgba8(238, 30), kGreen));
    EXPECT_TRUE(near(img.pixel_rgba8(194, 74), kBlue));
    EXPECT_TRUE(near(img.pixel_rgba8(238, 74), kWhite));
    // Source rectangle: only the green quarter.
    EXPECT_TRUE(near(img.pixel_rgba8(264, 24), kGreen));
    EXPECT_TRUE(near(img.pixel_rgba8(288, 48), kGreen));

    // Nine-slice: 4-pixel red corners and edges, green inside, however large the node.
    EXPECT_TRUE(near(img.pixel_rgba8(185, 125), kRed));
    EXPECT_TRUE(near(img.pixel_rgba8(190, 130), kGreen));
    EXPECT_TRUE(near(img.pixel_rgba8(244, 126), kRed));
    EXPECT_TRUE(near(img.pixel_rgba8(244, 154), kGreen));
    EXPECT_TRUE(near(img.pixel_rgba8(301, 181), kRed));
    EXPECT_TRUE(near(img.pixel_rgba8(296, 176), kGreen));

    // The clipped child shows inside its parent only.
    EXPECT_TRUE(near(img.pixel_rgba8(50, 154), kBlue));
    EXPECT_TRUE(near(img.pixel_rgba8(70, 154), kPanel));

    EXPECT_EQ(world().resource<RenderDiagnostics>().validation_errors(), 0u);
    EXPECT_EQ(world().resource<RenderDiagnostics>().validation_warnings(), 0u);
}

TEST_F(UiRenderTest, HiddenNodesAndLaterSiblingsFollowTheStackingOrder) {
    if (!has_device())
        GTEST_SKIP() << "no Vulkan device";
    Entity root = world().spawn(at(0, 0, kWidth, kHeight), UiTargetCamera{camera});
    world().spawn(at(20, 20, 100, 100), ChildOf(root), BackgroundColor{Color::srgb(1.0f, 0.0f, 0.0f)}, ZIndex{1});
    world().spawn(at(60, 60, 100, 100), ChildOf(root), BackgroundColor{Color::srgb(0.0f, 1.0f, 0.0f)});
    Entity hidden = world().spawn(at(200, 20, 50, 50), ChildOf(root), BackgroundColor{Color::WHITE});
    world().insert(hidden, Visibility::Hidden);
    std::optional<Image> shot = capture();
    ASSERT_TRUE(shot.has_value());
    EXPECT_TRUE(near(shot->pixel_rgba8(90, 90), kRed));  // the raised sibling covers the later one
    EXPECT_TRUE(near(shot->pixel_rgba8(140, 140), kGreen));
    EXPECT_TRUE(near(shot->pixel_rgba8(220, 40), kBlack));  // hidden
    EXPECT_EQ(world().resource<RenderDiagnostics>().validation_errors(), 0u);
    EXPECT_EQ(world().resource<RenderDiagnostics>().validation_warnings(), 0u);
}

TEST_F(UiRenderTest, UiDrawsOverThe3dScene) {
    if (!has_device())
        GTEST_SKIP() << "no Vulkan device";
    Camera camera;
    camera.order = 1;
    camera.clear_color = clear_color_config::Custom{Color::srgb(0.0f, 0.0f, 1.0f)};
    camera.target = ImageTarget{target};
    Entity camera_3d = world().spawn(camera, Camera3d{}, Transform::from_xyz(0.0f, 0.0f, 5.0f));
    world().spawn(at(10, 10, 40, 40), UiTargetCamera{camera_3d}, BackgroundColor{Color::srgb(0.0f, 1.0f, 0.0f)});
    std::optional<Image> shot = capture();
    ASSERT_TRUE(shot.has_value());
    EXPECT_TRUE(near(shot->pixel_rgba8(30, 30), kGreen));
    EXPECT_TRUE(near(shot->pixel_rgba8(100, 100), kBlue));
    EXPECT_EQ(world().resource<RenderDiagnostics>().validation_errors(), 0u);
    EXPECT_EQ(world().resource<RenderDiagnostics>().validation_warnings(), 0u);
}

}  // namespace
}  // namespace engine
