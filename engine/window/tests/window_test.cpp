// Window sizes and scale factors, and the cursor position in physical and logical pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/window/window.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using engine::Window;
using engine::WindowResolution;

TEST(WindowResolution, LogicalSizeIsPhysicalSizeOverTheScaleFactor) {
    struct Case {
        std::string name;
        float base;
        std::optional<float> override_factor;
        float scale, width, height;
    };
    const std::vector<Case> cases = {
        {"system factor 1", 1.0f, std::nullopt, 1.0f, 1600.0f, 900.0f},
        {"system factor 2", 2.0f, std::nullopt, 2.0f, 800.0f, 450.0f},
        {"override wins over the system factor", 2.0f, 1.0f, 1.0f, 1600.0f, 900.0f},
        {"override below 1", 1.0f, 0.5f, 0.5f, 3200.0f, 1800.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowResolution r(1600, 900);
        ASSERT_TRUE(r.set_base_scale_factor(c.base));
        ASSERT_TRUE(r.set_scale_factor_override(c.override_factor));
        EXPECT_FLOAT_EQ(r.scale_factor(), c.scale);
        EXPECT_FLOAT_EQ(r.width(), c.width);
        EXPECT_FLOAT_EQ(r.height(), c.height);
        EXPECT_EQ(r.physical_size(), glm::uvec2(1600, 900)) << "the physical size never follows the factor";
    }
}

TEST(WindowResolution, DefaultsTo1280By720AtFactor1WithoutOverride) {
    WindowResolution r;
    EXPECT_EQ(r.physical_size(), glm::uvec2(1280, 720));
    EXPECT_FLOAT_EQ(r.scale_factor(), 1.0f);
    EXPECT_FALSE(r.scale_factor_override());
}

TEST(WindowResolution, SettingTheLogicalSizeRoundsToPhysicalPixels) {
    WindowResolution r;
    ASSERT_TRUE(r.set_scale_factor_override(1.5f));
    r.set(101.0f, 10.0f);
    EXPECT_EQ(r.physical_size(), glm::uvec2(152, 15));
    r.set(-5.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(r.physical_size(), glm::uvec2(0, 0));
}

TEST(WindowResolution, FactorsThatAreNotPositiveNumbersAreRefused) {
    kelvane_testing::logging::LogCapture logs;
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        WindowResolution r;
        ASSERT_TRUE(r.set_scale_factor_override(2.0f));
        EXPECT_FALSE(r.set_scale_factor_override(bad));
        EXPECT_FALSE(r.set_base_scale_factor(bad));
        EXPECT_FLOAT_EQ(r.scale_factor(), 2.0f);
        EXPECT_FLOAT_EQ(r.base_scale_factor(), 1.0f);
    }
    EXPECT_EQ(logs.count("scale factor override refused; it must be a positive number"), 4u);
    EXPECT_EQ(logs.count("scale factor refused; it must be a positive number"), 4u);
}

TEST(Window, CursorPositionIsDividedByTheEffectiveScaleFactor) {
    Window window;
    EXPECT_FALSE(window.cursor_position());
    window.physical_cursor_position = glm::vec2(300.0f, 150.0f);
    window.resolution.set_base_scale_factor(2.0f);
    EXPECT_EQ(window.cursor_position(), glm::vec2(150.0f, 75.0f));
    window.resolution.set_scale_factor_override(1.0f);
    EXPECT_EQ(window.cursor_position(), glm::vec2(300.0f, 150.0f));
}

}  // namespace
