// The tank manager's surface and depth policies and the tank tools' edit policy, with their unit conversions.
#include "game-assets/world_definitions/lower/tank_manager_and_manipulation_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::TankDepthPolicy;
using kelvane_game_assets::world_definitions::TankEditPolicy;
using kelvane_game_assets::world_definitions::TankSurfacePolicy;

TEST(TankManagerPolicyLowering, ConvertsMetresAndRefusesNegativeDepths) {
    struct Case {
        std::string attributes;
        std::string message;
    };
    const std::string offsets = "waterHeightOffset='-0.25' floorHeightOffset='1' ";
    const Case cases[] = {
        {offsets + "minimumWaterDepth='2' minimumShowTankDepth='-0.001'", ""},
        {offsets + "minimumWaterDepth='-0.5'", "negative minimumWaterDepth"},
        {offsets + "minimumWaterDepth='2' minimumShowTankDepth='-0.5'", "negative minimumShowTankDepth"},
        {"floorHeightOffset='1' minimumWaterDepth='2' minimumShowTankDepth='3'",
         "missing required typed field waterHeightOffset"},
        {offsets + "minimumWaterDepth='3e7' minimumShowTankDepth='3'", "source distance exceeds stored centimetres"},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"ai/tankmgr.xml", "<FATankMgr id='tankmgr' " + test.attributes + "/>"}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_tank_manager_policy(set.definition("tankmgr"), fragment);
        if (test.message.empty()) {
            ASSERT_TRUE(lowered) << lowered.error().display();
            EXPECT_EQ(fragment.tank_surface_policy, (TankSurfacePolicy{-25, 100}));
            EXPECT_EQ(fragment.tank_depth_policy, (TankDepthPolicy{200, 0}));
        } else {
            ASSERT_FALSE(lowered) << test.attributes;
            EXPECT_EQ(lowered.error().message, test.message);
            EXPECT_EQ(lowered.error().path, "ai/tankmgr.xml");
            EXPECT_FALSE(fragment.tank_surface_policy);
        }
    }
}

TEST(TankEditPolicyLowering, ConversionEdges) {
    struct Case {
        double value;
        std::optional<std::uint32_t> expected;
    };
    const std::string too_slow = "tank manipulation speed does not fit positive millimetres per second";
    for (const Case& test :
         {Case{0.5, 500u}, Case{0.001, 1u}, Case{0.0004, std::nullopt}, Case{5000000.0, std::nullopt},
          Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt}}) {
        const auto converted = tank_speed_to_millimetres_per_second(test.value);
        EXPECT_EQ(converted ? std::optional(*converted) : std::nullopt, test.expected) << test.value;
        if (!converted) {
            EXPECT_EQ(converted.error().message, too_slow);
        }
    }
    struct MultiplierCase {
        double value;
        std::string expected;
    };
    for (const MultiplierCase& test :
         {MultiplierCase{1.5, "98304"},
          MultiplierCase{0.0, "tank manipulation speed multiplier must be finite and positive"},
          MultiplierCase{-1.0, "tank manipulation speed multiplier must be finite and positive"},
          MultiplierCase{0.000001, "tank manipulation speed multiplier exceeds stored Q16"},
          MultiplierCase{70000.0, "tank manipulation speed multiplier exceeds stored Q16"}}) {
        const auto converted = tank_speed_multiplier_to_q16(test.value);
        EXPECT_EQ(converted ? std::to_string(*converted) : converted.error().message, test.expected) << test.value;
    }
}

std::string edit_document(std::string_view fill_start, bool with_drain_end = true, std::string_view floor = "0.5") {
    std::string xml = "<TerrDeformationUI id='terr' tankFloorSpeed='" + std::string(floor) +
                      "' tankWallSpeed='0.25' tankFillDrainSpeed='1' tankDynamicSpeedAdjFast='1.5'"
                      " tankDynamicSpeedAdjSlow='0.5' tankDynamicFillSpeedStartPct='" +
                      std::string(fill_start) + "' tankDynamicFillSpeedEndPct='1' tankDynamicDrainSpeedStartPct='0'";
    if (with_drain_end)
        xml += " tankDynamicDrainSpeedEndPct='-0'";
    return xml + "/>";
}

TEST(TankEditPolicyLowering, ReadsAllNinePropertiesBeforeConverting) {
    struct Case {
        std::string xml;
        std::string message;
    };
    const Case cases[] = {
        {edit_document("0.25"), ""},
        {edit_document("1.01"), "tank manipulation dynamic-speed fraction is outside 0..=1"},
        {edit_document("0.25", true, "0.0004"), "tank manipulation speed does not fit positive millimetres per second"},
        {edit_document("0.25", false, "0.0004"), "missing required typed field tankDynamicDrainSpeedEndPct"},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"ui/terrdeformationui.xml", test.xml}});
        const auto policy = lower_tank_edit_policy(set.definition("terr"));
        if (test.message.empty()) {
            ASSERT_TRUE(policy) << policy.error().display();
            EXPECT_EQ(*policy, (TankEditPolicy{500, 250, 1000, 98304, 32768, 250, 1000, 0, 0}));
        } else {
            ASSERT_FALSE(policy) << test.xml;
            EXPECT_EQ(policy.error().message, test.message);
        }
    }
}

}  // namespace
}  // namespace lowering_test
