#include <gtest/gtest.h>

#include <cstdlib>

#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_simulation_time::simulation_speed_override;
using kelvane_testing::logging::LogCapture;

constexpr std::string_view kApplied = "applying simulation speed multiplier";
constexpr std::string_view kInvalid = "invalid simulation speed multiplier; using normal speed";

TEST(SimulationSpeedOverride, ValidNumbersMultiplyAndAreLogged) {
    struct Case {
        std::string_view text;
        float expected;
    };
    const Case cases[] = {
        {"2", 2.0f}, {"0.25", 0.25f}, {"+3", 3.0f}, {"1e1", 10.0f}, {".5", 0.5f}, {"1e-40", 1e-40f},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(simulation_speed_override_from_value(c.text).multiplier, c.expected) << c.text;
        EXPECT_EQ(log.count(kApplied), 1u) << c.text;
        EXPECT_EQ(log.count(kInvalid), 0u) << c.text;
    }
    LogCapture log;
    simulation_speed_override_from_value("2");
    EXPECT_EQ(log.count(kApplied, "multiplier", "2"), 1u);
}

TEST(SimulationSpeedOverride, AnythingElseMeansNormalSpeedWithAWarningNamingTheText) {
    for (std::string_view text :
         {"0", "-1", "-0", "inf", "-infinity", "NaN", "fast", " 2", "2 ", "", "1e39", "2x", "0x10", "++2", "1,5"}) {
        LogCapture log;
        EXPECT_EQ(simulation_speed_override_from_value(text).multiplier, 1.0f) << text;
        EXPECT_EQ(log.count(kInvalid, "value", text), 1u) << "'" << text << "'";
        EXPECT_EQ(log.count(kApplied), 0u) << text;
    }
}

TEST(SimulationSpeedOverride, UnsetOrNotUnicodeMeansNormalSpeedSilently) {
    for (std::optional<std::string_view> value :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"\xff\x32"}}) {
        LogCapture log;
        EXPECT_EQ(simulation_speed_override_from_value(value).multiplier, 1.0f);
        EXPECT_TRUE(log.events().empty());
    }
}

TEST(SimulationSpeedOverride, ReadsTheEnvironmentVariable) {
    ::setenv(kSpeedMultiplierVariable, "4", 1);
    EXPECT_EQ(read_simulation_speed_override().multiplier, 4.0f);
    ::unsetenv(kSpeedMultiplierVariable);
    EXPECT_EQ(read_simulation_speed_override().multiplier, 1.0f);
}

}  // namespace
