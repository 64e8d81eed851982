// The missing-content screen in a real window on an X server (DISPLAY's, or a private Xvfb): a folder path far
// wider than the window, with no place to break it at a word, wraps inside the text node and stays on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/missing_game_content_screen/missing_game_content_screen.hpp"
#include "testing/display/virtual_display.hpp"
#include "testing/gpu/window_capture.hpp"

namespace {

using kelvane_game::missing_game_content_screen::build_missing_game_content_app;

// A 300-character folder path with no white space or hyphen, so nothing in it is a break opportunity at words.
std::string long_folder_path() {
    std::string path = "/srv";
    while (path.size() < 300)
        path += "/FauneriaInstallationBackup";
    path.resize(299);
    return path + "Z";
}

bool is_yellow(const std::array<std::uint8_t, 4>& pixel) {
    return pixel[0] > 120 && pixel[1] > 120 && pixel[2] < 80;
}

TEST(MissingGameContentScreen, ALongFolderPathWrapsInsideTheNodeAndStaysVisible) {
    std::string reason;
    auto display = kelvane_testing::display::VirtualDisplay::acquire(reason);
    if (!display)
        GTEST_SKIP() << reason;

    const std::string folder = long_folder_path();
    ASSERT_EQ(folder.size(), 300u);
    engine::App app;
    build_missing_game_content_app(app, "Missing: x302_000.fpk\nSearched: " + folder);
    app.insert_resource(kelvane_testing::gpu::WindowCapture{});
    app.add_systems(engine::Update, kelvane_testing::gpu::drive_window_capture);
    auto captured = app.world().resource<kelvane_testing::gpu::WindowCapture>().captured;
    const engine::AppExit exit = app.run();
    ASSERT_TRUE(exit.is_success()) << "exit code " << int(exit.code);

    engine::WorldQuery<const engine::ComputedNode&, const engine::TextLayoutInfo&> texts(app.world());
    auto text = texts.get().single();
    ASSERT_TRUE(text.has_value());
    const auto& [node, layout] = *text;
    // The node spans the 1280 px window less the 32 px offsets; no line of the text is wider.
    ASSERT_EQ(node.size.x, 1216.0f);
    EXPECT_LE(layout.size.x, node.size.x);
    std::uint32_t lines = 0;
    for (const engine::TextRunRect& run : layout.runs) {
        EXPECT_LE(run.max.x, node.size.x + 0.01f) << "line " << run.line;
        lines = std::max(lines, run.line + 1);
    }
    // Five lines of the fixed text and the missing archive, and the path on at least three more.
    EXPECT_GE(lines, 10u);
    EXPECT_LE(32.0f + layout.size.y, 720.0f);

    ASSERT_TRUE(captured->has_value());
    const engine::Image& shot = **captured;
    ASSERT_EQ(shot.width(), 1280u);
    ASSERT_EQ(shot.height(), 720u);
    // Ink reaches close to the node's right edge on the path's full lines and never into the right margin; the
    // path's last line is drawn inside the window.
    std::uint32_t ink_right = 0;
    std::uint32_t ink_bottom = 0;
    for (std::uint32_t y = 0; y < shot.height(); ++y)
        for (std::uint32_t x = 0; x < shot.width(); ++x)
            if (is_yellow(shot.pixel_rgba8(x, y))) {
                ink_right = std::max(ink_right, x);
                ink_bottom = std::max(ink_bottom, y);
            }
    EXPECT_LE(ink_right, 1280u - 32u + 2u);
    EXPECT_GE(ink_right, 1280u - 32u - 40u);
    EXPECT_GE(static_cast<float>(ink_bottom), 32.0f + layout.size.y - layout.size.y / static_cast<float>(lines));
    EXPECT_LT(ink_bottom, 720u);
    EXPECT_TRUE(engine::write_png(shot, std::filesystem::current_path() / "MissingGameContentScreen.long_path.png"));
}

}  // namespace
