// The staff water-cleaning policy of the "CleanTank" element, through the kind dispatch and on its own.
#include "game-assets/world_definitions/lower/staff_water_cleaning_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::LoweringSourceSet;

constexpr std::string_view kPath = "managers/watercleaning.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> through_hub(const LoweringSourceSet& set,
                                                                                  std::string_view key) {
    static const ModelSceneTable kNoScenes;
    return lower_source_definition(LoweringContext{set.definition(key), set.definitions(), nullptr, &kNoScenes});
}

TEST(StaffWaterCleaningPolicyTest, FirstCleanTankElement) {
    struct Case {
        std::string_view document;
        StaffWaterCleaningPolicy expected;
    };
    const Case cases[] = {
        {"<FAAIStaffWaterCleaningMgr><CleanTank value='0.4' locid='UI:CleanTank'/><CleanTank value='x'/>"
         "</FAAIStaffWaterCleaningMgr>",
         {stable_id_from_name("cleantank"), stable_id_from_name("ui:cleantank"), 0.4F}},
        {"<waterCleaning><Clean_Tank> 25 </Clean_Tank></waterCleaning>",
         {stable_id_from_name("clean_tank"), DefinitionId{}, 25.0F}},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, c.document}};
        const auto fragment = through_hub(set, kPath);
        ASSERT_TRUE(fragment) << c.document << ": " << fragment.error().display();
        EXPECT_FALSE(fragment->unsupported_source.has_value());
        EXPECT_EQ(fragment->staff_water_cleaning, c.expected) << c.document;
    }
}

TEST(StaffWaterCleaningPolicyTest, CleanTankFromTheNearestBase) {
    const LoweringSourceSet set{
        {"managers/base.xml", "<FAUserStaffAction id='base'><CleanTank value='2'/></FAUserStaffAction>"},
        {kPath, "<FAUserStaffAction extends='base'><Other/></FAUserStaffAction>"},
    };
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_staff_water_cleaning_policy(set.definition(kPath), fragment));
    ASSERT_TRUE(fragment.staff_water_cleaning.has_value());
    EXPECT_EQ(fragment.staff_water_cleaning->threshold, 2.0F);
}

TEST(StaffWaterCleaningPolicyTest, Failures) {
    struct Case {
        std::string_view document;
        std::string_view message;
        bool at_document;
    };
    const Case cases[] = {
        {"<waterCleaning/>", "water-cleaning policy is missing CleanTank", true},
        {"<waterCleaning><CleanTank locid='x'/></waterCleaning>", "missing required child field value", false},
        {"<waterCleaning><CleanTank value='dirty'/></waterCleaning>", "invalid child field value: dirty", false},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, c.document}};
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_staff_water_cleaning_policy(set.definition(kPath), fragment);
        ASSERT_FALSE(lowered) << c.document;
        const auto& root = set.definition(kPath).element();
        const std::string expected =
            c.at_document ? fmt::format("{}:{}..{}: {}", kPath, root.span.start, root.span.end, c.message)
                          : fmt::format("<world-definition-document>:0..0: {}", c.message);
        EXPECT_EQ(lowered.error().display(), expected);
        EXPECT_FALSE(fragment.staff_water_cleaning.has_value());
    }
}

TEST(StaffWaterCleaningPolicyTest, ASecondPolicyIsRejected) {
    const LoweringSourceSet set{
        {kPath, "<waterCleaning><CleanTank value='1'/></waterCleaning>"},
        {"managers/other.xml", "<waterCleaning id='other'><CleanTank value='3'/></waterCleaning>"}};
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_staff_water_cleaning_policy(set.definition(kPath), fragment));
    const auto again = lower_staff_water_cleaning_policy(set.definition("other"), fragment);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "duplicate resolved staff water-cleaning policy");
    EXPECT_EQ(fragment.staff_water_cleaning->threshold, 1.0F);

    WorldDefinitionLoweringAccumulator accumulated;
    for (std::string_view key : {kPath, std::string_view("other")}) {
        auto lowered = through_hub(set, key);
        ASSERT_TRUE(lowered) << lowered.error().display();
        const auto merged = merge_lowered_definition_fragment(accumulated, std::move(*lowered));
        if (key == kPath) {
            ASSERT_TRUE(merged);
        } else {
            ASSERT_FALSE(merged);
            EXPECT_EQ(merged.error().message, "duplicate resolved staff_water_cleaning");
        }
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
