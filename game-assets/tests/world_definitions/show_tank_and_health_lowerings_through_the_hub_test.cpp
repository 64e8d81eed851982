// A synthetic set holding every show, tank, tour, health, bestiary, immersive-mode, cloning and ground-viewing
// definition, lowered definition by definition through the hub and merged as the driver merges a document's
// fragments: nothing is left unsupported and every record list and policy is filled.
#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-assets/world_definitions/lower/tank_and_aquatic_requirement_lowering.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;

const std::initializer_list<SourceFile> kCompleteSet = {
    {"ai/aimgr.xml",
     "<FAAIMgr id='aimgr'><FAAIShowMgr PreShowTime='1'><ShowSongs><Drums/></ShowSongs></FAAIShowMgr></FAAIMgr>"},
    {"ai/showtimer.xml", "<FAShowTimerManager id='timer' update='0.5'/>"},
    {"ui/showmixer.xml",
     "<FAShowMixerManager id='mixer' update='0.25' showScorePipsDimension='1' showScoreScaledWidth='2'"
     " animalScorePipsDimension='3' animalScoreScaledWidth='4' droplistZAdjustment='5' maxAnimalsInShow='6'"
     " trickDropdownXAdjustment='7'><Icons><Juggle icon='ui/juggle'/></Icons>"
     "<HighlightColor r='1' g='2' b='3'/></FAShowMixerManager>"},
    {"ai/tankmgr.xml",
     "<FATankMgr id='tankmgr' waterHeightOffset='0' floorHeightOffset='0' minimumWaterDepth='1'"
     " minimumShowTankDepth='2'/>"},
    {"ui/terrdeformationui.xml",
     "<TerrDeformationUI id='terr' tankFloorSpeed='1' tankWallSpeed='1' tankFillDrainSpeed='1'"
     " tankDynamicSpeedAdjFast='1' tankDynamicSpeedAdjSlow='1' tankDynamicFillSpeedStartPct='0'"
     " tankDynamicFillSpeedEndPct='1' tankDynamicDrainSpeedStartPct='0' tankDynamicDrainSpeedEndPct='1'/>"},
    {"tanks/deep.xml",
     "<tankDefinition id='tanks/deep' minDepthCm='1' maxDepthCm='2' capacityLitresPerCell='3' filtrationPerDay='4'/>"},
    {"animals/seal.xml",
     "<aquaticRequirement id='seal_needs' species='seal' minDepthCm='1' initialSpaceM3='2' additionalSpaceM3='3'"
     " waterQualityMin='4'/>"},
    {"health/flu.xml",
     "<disease id='flu' chancePerCheck='1' checkIntervalTicks='2' severityPerTickQ16='3' vitalityPerTickQ16='4'"
     " fatalThreshold='5'/>"},
    {"health/pill.xml",
     "<treatment id='pill' requiredStaff='veterinarian' durationTicks='1' severityDelta='2' vitalityDelta='3'/>"},
    {"health/dart.xml", "<tranquilizer id='dart' eligibleStates='escaped' durationTicks='1' recoveryTicks='2'/>"},
    {"health/rampage.xml",
     "<rampageRule id='rampage' welfareBelow='1' diseaseAbove='2' probability='3' minimumTicks='4'/>"},
    {"ui/bestiary/lion.xml", "<bestiaryEntry id='pages/lion' subject='lion'/>"},
    {"modes/net.xml", "<modeToolDefinition id='net' mode='training'/>"},
    {"modes/registry.xml",
     "<TQRegistry id='registry'><FAFirstPersonMode name='mode_first_person' camera='fp'/>"
     "<FAPhotoMode name='photo' lastPicWaitTime='2' zoomSpeed='1'/><FASuperStaffMode name='superstaff'/>"
     "</TQRegistry>"},
    {"tour/attr.xml",
     "<FATourDataAttr id='tourattr' SpeciesBaseInducementValue='1' viewEventTourValueMultiplier='1'"
     " viewEventTourValueExponent='1' staticObjectTourValueMultiplier='1' staticObjectTourValueExponent='1'"
     " animalTourValueMultiplier='1' animalTourValueExponent='1' viewTargetMemorySize='1' tourHistorySize='1'"
     " inducementRandMinFactor='1' inducementRandMaxFactor='1' tourScoreThreshold='1' tourNeedThreshold='1'"
     " animalFeedbackProbability='1' animalFeedbackThreshold='1' objectFeedbackNegativeThreshold='1'"
     " objectFeedbackPositiveThreshold='1'/>"},
    {"tour/data.xml", "<FATourData id='tourdata'><bonus value='3'/></FATourData>"},
    {"tour/recorder.xml",
     "<FATourRecorderData id='recorder'><FATourRatingSets><FATourRatingRange min='0' max='1' valueMin='2'"
     " valueMax='3'/></FATourRatingSets></FATourRecorderData>"},
    {"ai/traversability.xml",
     "<TQGTraversabilityMgr id='traversability' viewingDistanceGround='1' viewingRangeGround='2'"
     " guestViewHeight='3' minOpenAreaSize='4'/>"},
    {"buildings/lab.xml",
     "<TQPhysObj id='lab'><FACloningCenterComponent><FailureAnimals><Dodo weight='1'/></FailureAnimals>"
     "<Difficulty sicklyThreshold='1' normalThreshold='2' superThreshold='3'><level1 researchTime='1'"
     " traceSpeed='1' traceSpeedIncrement='0' numGestures='1' traceSpeedCounter='1'><Gestures g1='a'/></level1>"
     "</Difficulty></FACloningCenterComponent></TQPhysObj>"},
};

TEST(ShowTankAndHealthLoweringsThroughTheHub, ACompleteSetLowersWithoutAnUnsupportedSource) {
    LoweringSourceSet set(kCompleteSet);
    ASSERT_TRUE(set.result()) << set.result().error().display();
    WorldDefinitionLoweringAccumulator lowered;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment = lower_source_definition(LoweringContext{definition, set.definitions(), nullptr, nullptr, {}});
        ASSERT_TRUE(fragment) << definition.key << ": " << fragment.error().display();
        EXPECT_FALSE(fragment->unsupported_source)
            << definition.key << ": " << (fragment->unsupported_source ? fragment->unsupported_source->message : "");
        ASSERT_TRUE(merge_lowered_definition_fragment(lowered, std::move(*fragment))) << definition.key;
    }
    ASSERT_TRUE(reject_duplicate_definition_ids(lowered));
    const auto finished = finalize_lowered_world_definition(std::move(lowered));

    EXPECT_TRUE(finished.show_presentation && finished.show_scoring && finished.show_editor_presentation);
    ASSERT_TRUE(finished.show_scheduling);
    EXPECT_EQ(finished.show_scheduling->pre_show_time_nanos, 1'000'000'000u);
    EXPECT_EQ(finished.show_scheduling->presentation_interval_nanos, 500'000'000u);
    EXPECT_EQ(finished.show_scheduling->editor_interval_nanos, 250'000'000u);
    EXPECT_EQ(finished.show_audio_cues.size(), 1u);
    EXPECT_EQ(finished.show_presentation_icons.size(), 1u);
    EXPECT_TRUE(finished.tank_surface_policy && finished.tank_depth_policy && finished.tank_edit_policy);
    EXPECT_EQ(finished.tanks.size(), 1u);
    EXPECT_EQ(finished.aquatic_requirements.size(), 1u);
    EXPECT_EQ(finished.diseases.size(), 1u);
    EXPECT_EQ(finished.treatments.size(), 1u);
    EXPECT_EQ(finished.tranquilizers.size(), 1u);
    EXPECT_EQ(finished.rampage_rules.size(), 1u);
    EXPECT_EQ(finished.bestiary.size(), 1u);
    EXPECT_EQ(finished.immersive_mode_policies.size(), 3u);
    ASSERT_TRUE(finished.tour_scoring);
    EXPECT_EQ(finished.tour_scoring->tour_values.size(), 1u);
    EXPECT_EQ(finished.tour_scoring->rating_ranges.size(), 1u);
    EXPECT_TRUE(finished.ground_viewing);
    EXPECT_EQ(finished.cloning_centers.size(), 1u);
}

TEST(ShowTankAndHealthLoweringsThroughTheHub, AFailingLoweringEndsTheDefinition) {
    LoweringSourceSet set({{"ai/tankmgr.xml", "<FATankMgr id='tankmgr' waterHeightOffset='0'/>"}});
    const auto fragment =
        lower_source_definition(LoweringContext{set.definition("tankmgr"), set.definitions(), nullptr, nullptr, {}});
    ASSERT_FALSE(fragment);
    EXPECT_EQ(fragment.error().display(), "ai/tankmgr.xml:0..47: missing required typed field floorHeightOffset");
}

TEST(ShowTankAndHealthLoweringsThroughTheHub, TwoShowManagersInOneSetAreADuplicate) {
    LoweringSourceSet set({{"ai/aimgr.xml", "<FAAIMgr id='aimgr'><FAAIShowMgr/></FAAIMgr>"},
                           {"ai/showmgr.xml", "<FAAIShowMgr id='showmgr'/>"}});
    WorldDefinitionLoweringAccumulator lowered;
    tl::expected<void, WorldDefinitionLoweringError> merged;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment = lower_source_definition(LoweringContext{definition, set.definitions(), nullptr, nullptr, {}});
        ASSERT_TRUE(fragment);
        merged = merge_lowered_definition_fragment(lowered, std::move(*fragment));
        if (!merged)
            break;
    }
    ASSERT_FALSE(merged);
    EXPECT_EQ(merged.error().message, "duplicate resolved show_presentation");
}

TEST(ShowTankAndHealthLoweringsThroughTheHub, FieldsInheritedThroughTheDeepestChainTheIndexAccepts) {
    constexpr std::size_t kDepth = kMaxSourceInheritanceDepth + 1;
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i + 1 < kDepth; ++i)
        files.emplace_back("tanks/t" + std::to_string(i) + ".xml",
                           "<tank id='t" + std::to_string(i) + "' extends='t" + std::to_string(i + 1) + "'/>");
    files.emplace_back("tanks/last.xml", "<tank id='t" + std::to_string(kDepth - 1) +
                                             "' minDepthCm='1' maxDepthCm='2' capacityLitresPerCell='3'"
                                             " filtrationPerDay='4'/>");
    LoweringSourceSet set(files);
    ASSERT_TRUE(set.result()) << set.result().error().display();
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_tank_definition(set.definition("t0"), fragment));
    EXPECT_EQ(fragment.tanks.at(0).id, stable_id_from_source_key("t0"));
    EXPECT_EQ(fragment.tanks.at(0).filtration_per_day, 4u);
}

}  // namespace
}  // namespace lowering_test
