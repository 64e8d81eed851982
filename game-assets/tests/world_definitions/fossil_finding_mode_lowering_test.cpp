// The fossil-finding mode numbers and the puzzle manager document, alone and through the request lowering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/fossil_finding_mode_lowering.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using kelvane_game_data::stable_id::stable_id_from_name;
using parsed_source_fixture::parse;

constexpr const char* kMode =
    "<FAFossilFindingMode minDistance='2' maxDistance='30' sonarViewCone='90' digDistance='1.5'/>";
constexpr const char* kManager =
    "<FAPuzzleMgr puzzleRoot='puzzles/' entityRoot='entities/fossils' placeableObjects='skull  rib\tskull' "
    "nonPlaceableObjects=''/>";

std::string modes_with(const std::string& mode) {
    return "<modes><ui><deep>" + mode + "</deep></ui></modes>";
}

TEST(FossilFindingMode, NumbersAndTheirDerivedFields) {
    const auto document = parse(modes_with(kMode), "UI/Modes/modes.xml");
    const auto mode = lower_fossil_finding_mode(document);
    ASSERT_TRUE(mode.has_value());
    ASSERT_TRUE(mode->has_value());
    EXPECT_EQ((*mode)->min_distance_squared, 4.0F);
    EXPECT_EQ((*mode)->max_distance_squared, 900.0F);
    EXPECT_NEAR((*mode)->sonar_view_cone_half_angle_cos, 0.70710677F, 1e-6F);
    EXPECT_EQ((*mode)->dig_distance, 1.5F);
}

TEST(FossilFindingMode, ConeAngles) {
    for (const auto& [cone, cosine] : {std::pair{"0", 1.0F}, std::pair{"-90", 0.70710677F}, std::pair{"180", 0.0F}}) {
        const auto document = parse(modes_with(std::string("<FAFossilFindingMode minDistance='1' maxDistance='1' "
                                                           "sonarViewCone='") +
                                               cone + "' digDistance='1'/>"));
        const auto mode = lower_fossil_finding_mode(document);
        ASSERT_TRUE(mode && *mode) << cone;
        EXPECT_NEAR((*mode)->sonar_view_cone_half_angle_cos, cosine, 1e-6F) << cone;
    }
}

TEST(FossilFindingMode, WhichElementIsTheMode) {
    // The first in depth-first pre-order wins; the root itself does not count.
    const auto nested = parse(
        "<modes><a><b><FAFossilFindingMode minDistance='3' maxDistance='1' sonarViewCone='1' "
        "digDistance='1'/></b></a>" +
        std::string(kMode) + "</modes>");
    const auto mode = lower_fossil_finding_mode(nested);
    ASSERT_TRUE(mode && *mode);
    EXPECT_EQ((*mode)->min_distance_squared, 9.0F);
    const auto root = lower_fossil_finding_mode(parse(kMode));
    ASSERT_TRUE(root.has_value());
    EXPECT_FALSE(root->has_value());
    const auto none = lower_fossil_finding_mode(parse("<modes><fafossilfindingmode/></modes>"));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
}

TEST(FossilFindingMode, EveryBadNumberIsReported) {
    const auto document =
        parse(modes_with("<FAFossilFindingMode minDistance='1,5' maxDistance='2f' sonarViewCone='inf'/>"),
              "ui/modes/modes.xml");
    const auto mode = lower_fossil_finding_mode(document);
    ASSERT_FALSE(mode.has_value());
    const std::vector<BehaviorAuxiliaryErrorKind> expected = {
        InvalidField{"FAFossilFindingMode", "minDistance", "1,5"},
        InvalidField{"FAFossilFindingMode", "maxDistance", "2f"},
        InvalidField{"FAFossilFindingMode", "sonarViewCone", "inf"},
        MissingField{"FAFossilFindingMode", "digDistance"},
    };
    ASSERT_EQ(mode.error().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mode.error()[i].kind, expected[i]);
        EXPECT_EQ(mode.error()[i].path, "ui/modes/modes.xml");
    }
    const auto nan = lower_fossil_finding_mode(parse(
        modes_with("<FAFossilFindingMode minDistance='NaN' maxDistance='1' sonarViewCone='1' digDistance='1'/>")));
    ASSERT_FALSE(nan.has_value());
    EXPECT_EQ(nan.error()[0].kind,
              (BehaviorAuxiliaryErrorKind{InvalidField{"FAFossilFindingMode", "minDistance", "NaN"}}));
}

TEST(PuzzleManager, LowersWithTheModesDocumentMode) {
    const auto modes = parse(modes_with(kMode), "ui/modes/modes.xml");
    const auto manager = parse(kManager, "AI/PuzzleMgr.xml");
    const auto result = lower_behavior_auxiliary_documents(&manager, &modes);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->puzzle_manager.has_value());
    const auto& puzzle = *result->puzzle_manager;
    EXPECT_EQ(puzzle.puzzle_root, "puzzles/");
    EXPECT_EQ(puzzle.entity_root, "entities/fossils");
    EXPECT_EQ(puzzle.placeable_object_ids,
              (std::vector{stable_id_from_name("skull"), stable_id_from_name("rib"), stable_id_from_name("skull")}));
    EXPECT_TRUE(puzzle.non_placeable_object_ids.empty());
    EXPECT_EQ(puzzle.fossil_finding_mode.max_distance_squared, 900.0F);
}

TEST(PuzzleManager, ModeComesFromTheModesDocumentWhenThereIsOne) {
    const std::string manager_with_mode =
        "<FAPuzzleMgr puzzleRoot='p' entityRoot='e' placeableObjects='a' nonPlaceableObjects='b'>" +
        std::string(kMode) + "</FAPuzzleMgr>";
    const auto manager = parse(manager_with_mode, "ai/puzzlemgr.xml");
    // Without a modes document the manager's own element is the mode, but a child element is still unsupported.
    const auto alone = lower_behavior_auxiliary_documents(&manager, nullptr);
    ASSERT_FALSE(alone.has_value());
    ASSERT_EQ(alone.error().size(), 1U);
    EXPECT_EQ(alone.error()[0].kind,
              (BehaviorAuxiliaryErrorKind{UnsupportedChild{"FAPuzzleMgr", "FAFossilFindingMode"}}));

    // A modes document without the element: the manager's element is ignored and the mode is missing.
    const auto modes = parse("<modes/>", "ui/modes/modes.xml");
    const auto plain = parse(kManager, "ai/puzzlemgr.xml");
    const auto missing = lower_behavior_auxiliary_documents(&plain, &modes);
    ASSERT_FALSE(missing.has_value());
    ASSERT_EQ(missing.error().size(), 1U);
    EXPECT_EQ(missing.error()[0],
              (BehaviorAuxiliaryLoweringError{
                  plain.root.span, "ai/puzzlemgr.xml",
                  MissingField{"FAFossilFindingMode", "minDistance/maxDistance/sonarViewCone/digDistance"}}));
}

TEST(PuzzleManager, MissingAttributesAndChildren) {
    const auto modes = parse(modes_with(kMode), "ui/modes/modes.xml");
    const auto manager = parse("<FAPuzzleMgr entityRoot='e'><Extra/></FAPuzzleMgr>", "ai/puzzlemgr.xml");
    const auto result = lower_behavior_auxiliary_documents(&manager, &modes);
    ASSERT_FALSE(result.has_value());
    std::vector<BehaviorAuxiliaryErrorKind> kinds;
    for (const auto& error : result.error())
        kinds.push_back(error.kind);
    EXPECT_EQ(kinds,
              (std::vector<BehaviorAuxiliaryErrorKind>{
                  MissingField{"FAPuzzleMgr", "puzzleRoot"}, MissingField{"FAPuzzleMgr", "placeableObjects"},
                  MissingField{"FAPuzzleMgr", "nonPlaceableObjects"}, UnsupportedChild{"FAPuzzleMgr", "Extra"}}));
}

TEST(PuzzleManager, AFailedModeAlsoReportsTheMissingMode) {
    const auto modes = parse(modes_with("<FAFossilFindingMode/>"), "ui/modes/modes.xml");
    const auto manager = parse(kManager, "ai/puzzlemgr.xml");
    const auto result = lower_behavior_auxiliary_documents(&manager, &modes);
    ASSERT_FALSE(result.has_value());
    // The manager's path sorts before the modes document's.
    ASSERT_EQ(result.error().size(), 5U);
    EXPECT_EQ(result.error()[0].path, "ai/puzzlemgr.xml");
    EXPECT_EQ(result.error()[1].path, "ui/modes/modes.xml");
}

TEST(StableIdsFromWhitespaceList, WordsInOrder) {
    EXPECT_EQ(stable_ids_from_whitespace_list("a  b\tc"),
              (std::vector{stable_id_from_name("a"), stable_id_from_name("b"), stable_id_from_name("c")}));
    EXPECT_TRUE(stable_ids_from_whitespace_list("").empty());
    EXPECT_TRUE(stable_ids_from_whitespace_list(" \n\t ").empty());
    // A no-break space separates words; other bytes are kept as written.
    EXPECT_EQ(stable_ids_from_whitespace_list("Caf\xc3\xa9\xc2\xa0"
                                              "B,c"),
              (std::vector{stable_id_from_name("Caf\xc3\xa9"), stable_id_from_name("B,c")}));
}

}  // namespace
