// Tank definitions and aquatic requirements from typed fields, with their candidate names and optional bounds.
#include "game-assets/world_definitions/lower/tank_and_aquatic_requirement_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::AquaticRequirement;
using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::TankDefinition;
using kelvane_game_data::stable_id::stable_id_from_source_key;

TEST(TankDefinitionLowering, ReadsCandidatesAndKeepsDepthsAsWritten) {
    LoweringSourceSet set({{"tanks/deep.xml",
                            "<tankDefinition id='Tanks/Deep' wallDefinition='Walls/Glass' floor='sand'"
                            " minimumDepthCm='300' maximumDepthCm='100' capacityLitresPerCell='500'"
                            " filtrationPerDay='4'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_tank_definition(set.definition("tanks/deep"), fragment));
    EXPECT_EQ(
        fragment.tanks,
        (std::vector<TankDefinition>{{stable_id_from_source_key("tanks/deep"), stable_id_from_source_key("walls/glass"),
                                      stable_id_from_source_key("sand"), DefinitionId{}, 500, 4, 300, 100}}));
}

TEST(TankDefinitionLowering, RequiredFieldsFailInReadingOrder) {
    struct Case {
        std::string attributes;
        std::string message;
    };
    const Case cases[] = {
        {"minDepthCm='1' maxDepthCm='2' capacityLitresPerCell='3'", "missing required typed field filtrationPerDay"},
        {"maxDepthCm='2' capacityLitresPerCell='3' filtrationPerDay='4'", "missing required typed field minDepthCm"},
        {"minDepthCm='70000' maxDepthCm='2' capacityLitresPerCell='3' filtrationPerDay='4'",
         "invalid minDepthCm: 70000"},
        {"minimumDepthCm='-1' maxDepthCm='2' capacityLitresPerCell='3' filtrationPerDay='4'", "invalid minDepthCm: -1"},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"tanks/t.xml", "<tank id='t' " + test.attributes + "/>"}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_tank_definition(set.definition("t"), fragment);
        ASSERT_FALSE(lowered) << test.attributes;
        EXPECT_EQ(lowered.error().message, test.message);
        EXPECT_TRUE(fragment.tanks.empty());
    }
}

TEST(AquaticRequirementLowering, OptionalBoundsDefaultToZeroAndClassicNamesCount) {
    struct Case {
        std::string attributes;
        AquaticRequirement expected;
    };
    const DefinitionId seal = stable_id_from_source_key("seal");
    const Case cases[] = {
        {"species='Seal' minDepthCm='200' f_RequiredInitialTankSpace='40' f_RequiredAdditionalTankSpace='10'"
         " waterQualityMin='7'",
         {seal, 40, 10, 0, 0, 0, 0, 0, 0, 200, 7}},
        {"species='seal' minimumDepthCm='1' initialSpaceM3='2' additionalSpaceM3='3' waterQualityMin='4'"
         " minSalinityPermille='30' maxSalinityPermille='20' minTemperatureC='-5' maxTemperatureC='12'"
         " minLandFractionPermille='100' maxLandFractionPermille='300'",
         {seal, 2, 3, 30, 20, -5, 12, 100, 300, 1, 4}},
        {"minDepthCm='1' initialSpaceM3='2' additionalSpaceM3='3' waterQualityMin='4'",
         {DefinitionId{}, 2, 3, 0, 0, 0, 0, 0, 0, 1, 4}},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"animals/seal.xml", "<aquatic id='req' " + test.attributes + "/>"}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_aquatic_requirement(set.definition("req"), fragment);
        ASSERT_TRUE(lowered) << lowered.error().display();
        EXPECT_EQ(fragment.aquatic_requirements, std::vector<AquaticRequirement>{test.expected}) << test.attributes;
    }
}

TEST(AquaticRequirementLowering, FailuresNameTheFirstCandidate) {
    struct Case {
        std::string attributes;
        std::string message;
    };
    const Case cases[] = {
        {"minDepthCm='1' additionalSpaceM3='3' waterQualityMin='4'", "missing required typed field initialSpaceM3"},
        {"minDepthCm='1' f_RequiredInitialTankSpace='2.5' additionalSpaceM3='3' waterQualityMin='4'",
         "invalid initialSpaceM3: 2.5"},
        {"minDepthCm='1' initialSpaceM3='2' additionalSpaceM3='3' waterQualityMin='4' minTemperatureC='hot'",
         "invalid minTemperatureC: hot"},
        {"minDepthCm='1' initialSpaceM3='2' additionalSpaceM3='3'", "missing required typed field waterQualityMin"},
    };
    for (const Case& test : cases) {
        LoweringSourceSet set({{"animals/seal.xml", "<aquatic id='req' " + test.attributes + "/>"}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_aquatic_requirement(set.definition("req"), fragment);
        ASSERT_FALSE(lowered) << test.attributes;
        EXPECT_EQ(lowered.error().message, test.message);
    }
}

}  // namespace
}  // namespace lowering_test
