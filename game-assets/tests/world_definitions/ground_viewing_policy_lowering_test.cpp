// The traversability manager's ground viewing policy: the max-slope search and the required view fields.
#include "game-assets/world_definitions/lower/ground_viewing_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace lowering_test {
namespace {

constexpr std::string_view kFields =
    "viewingDistanceGround='40' viewingRangeGround='1.5' guestViewHeight='1.7' minOpenAreaSize='12'";

TEST(GroundViewingPolicyLowering, MaxSlopeSearch) {
    struct Case {
        std::string name;
        std::string xml;
        float max_slope;
    };
    const std::string fields(kFields);
    const Case cases[] = {
        {"absent", "<TQGTraversabilityMgr id='mgr' " + fields + "/>", 0.75F},
        {"nested", "<TQGTraversabilityMgr id='mgr' " + fields + "><a><b maxSlope='0.5'/></a></TQGTraversabilityMgr>",
         0.5F},
        {"own wins",
         "<TQGTraversabilityMgr id='mgr' maxSlope='0.25' " + fields + "><a maxSlope='0.5'/></TQGTraversabilityMgr>",
         0.25F},
        {"first child in document order",
         "<TQGTraversabilityMgr id='mgr' " + fields +
             "><a><deep maxSlope='0.1'/></a><b maxSlope='0.2'/></TQGTraversabilityMgr>",
         0.1F},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"ai/traversability.xml", test.xml}});
        const auto policy = lower_ground_viewing_policy(set.definition("mgr"));
        ASSERT_TRUE(policy) << test.name;
        EXPECT_EQ(policy->max_slope, test.max_slope) << test.name;
        EXPECT_EQ(policy->viewing_distance_ground, 40.0F);
        EXPECT_EQ(policy->guest_view_height, 1.7F);
        EXPECT_EQ(policy->min_open_area_size, 12);
    }
}

TEST(GroundViewingPolicyLowering, TheBaseGivesFieldsButNotMaxSlope) {
    LoweringSourceSet set(
        {{"ai/base.xml", "<TQGTraversabilityMgr id='base' maxSlope='0.1' " + std::string(kFields) + "/>"},
         {"ai/mgr.xml", "<TQGTraversabilityMgr id='mgr' extends='base'/>"}});
    const auto policy = lower_ground_viewing_policy(set.definition("mgr"));
    ASSERT_TRUE(policy) << policy.error().display();
    EXPECT_EQ(policy->max_slope, 0.75F);
    EXPECT_EQ(policy->viewing_range_ground, 1.5F);
}

TEST(GroundViewingPolicyLowering, Failures) {
    struct Case {
        std::string attributes;
        std::string message;
    };
    const Case cases[] = {
        {"maxSlope='steep' " + std::string(kFields), "invalid maxSlope: steep"},
        {"viewingDistanceGround='40' viewingRangeGround='1.5' guestViewHeight='1.7'",
         "missing required typed field minOpenAreaSize"},
        {"viewingDistanceGround='40' guestViewHeight='1.7' minOpenAreaSize='1'",
         "missing required typed field viewingRangeGround"},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"ai/mgr.xml", "<TQGTraversabilityMgr id='mgr' " + test.attributes + "/>"}});
        const auto policy = lower_ground_viewing_policy(set.definition("mgr"));
        ASSERT_FALSE(policy) << test.attributes;
        EXPECT_EQ(policy.error().message, test.message);
        EXPECT_EQ(policy.error().path, "ai/mgr.xml");
    }
}

}  // namespace
}  // namespace lowering_test
