// Cursor images and injected cursor positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/window/cursor.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_plugin.hpp"

namespace {

using engine::CursorImageError;
using engine::CustomCursorImage;

CustomCursorImage image(std::uint32_t width, std::uint32_t height, std::size_t bytes, std::uint32_t hx,
                        std::uint32_t hy) {
    return CustomCursorImage{width, height, std::vector<std::uint8_t>(bytes, 0xFF), hx, hy};
}

TEST(CursorImage, ValidationNamesWhatIsWrong) {
    struct Case {
        std::string name;
        CustomCursorImage image;
        std::optional<CursorImageError> error;
    };
    const std::vector<Case> cases = {
        {"valid, hotspot at the corner", image(2, 3, 24, 1, 2), std::nullopt},
        {"longer pixel data is accepted", image(2, 2, 20, 0, 0), std::nullopt},
        {"zero width", image(0, 3, 0, 0, 0), CursorImageError::EmptyImage},
        {"zero height", image(3, 0, 0, 0, 0), CursorImageError::EmptyImage},
        {"one byte short", image(2, 3, 23, 0, 0), CursorImageError::PixelDataTooShort},
        {"hotspot right of the image", image(2, 3, 24, 2, 0), CursorImageError::HotspotOutsideImage},
        {"hotspot below the image", image(2, 3, 24, 0, 3), CursorImageError::HotspotOutsideImage},
        {"side beyond the limit", image(engine::kMaxCursorSide + 1, 1, 0, 0, 0), CursorImageError::ImageTooLarge},
        // width x height x 4 would overflow 64 bits if it were computed naively.
        {"sides whose byte count overflows", image(UINT32_MAX, UINT32_MAX, 16, 0, 0), CursorImageError::ImageTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = engine::validate_cursor_image(c.image);
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), *c.error);
            EXPECT_FALSE(engine::to_string(result.error()).empty());
        } else {
            EXPECT_TRUE(result);
        }
    }
}

struct Moves {
    std::vector<engine::CursorMoved> seen;
};

TEST(InjectCursor, SetsTheWindowsPositionAndReportsTheMoveWithItsDelta) {
    engine::App app;
    engine::WindowPlugin plugin;
    plugin.exit_condition = engine::ExitCondition::DontExit;
    app.add_plugins(std::move(plugin)).init_resource<Moves>();
    app.add_systems(engine::Update, [](engine::MessageReader<engine::CursorMoved> moves, engine::ResMut<Moves> out) {
        for (const auto& m : moves.read())
            out.write().seen.push_back(m);
    });
    engine::WorldQuery<engine::Entity, engine::With<engine::PrimaryWindow>> primary(app.world());
    engine::Entity window = *primary.get().single();

    ASSERT_TRUE(engine::inject_cursor(app.world(), window, glm::vec2(10.0f, 20.0f)));
    ASSERT_TRUE(engine::inject_cursor(app.world(), window, glm::vec2(15.0f, 18.0f)));
    app.update();
    EXPECT_EQ(app.world().get<engine::Window>(window)->physical_cursor_position, glm::vec2(15.0f, 18.0f));
    const auto& seen = app.world().resource<Moves>().seen;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].position, glm::vec2(10.0f, 20.0f));
    EXPECT_FALSE(seen[0].delta) << "the cursor had no position over the window before";
    EXPECT_EQ(seen[1].delta, glm::vec2(5.0f, -2.0f));

    ASSERT_TRUE(engine::inject_cursor(app.world(), window, std::nullopt));
    EXPECT_FALSE(app.world().get<engine::Window>(window)->physical_cursor_position);
    EXPECT_FALSE(engine::inject_cursor(app.world(), app.world().spawn(), glm::vec2(1.0f, 1.0f)));
}

}  // namespace
