// Fossil sets, pieces and slots from authored documents, and the classic puzzle with its composed ids.
#include "game-assets/world_definitions/lower/fossil_set_piece_slot_and_puzzle_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::FossilPieceDefinition;
using kelvane_game_assets::world_definitions::FossilSetDefinition;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

std::string slot_attributes(const std::string& without = "") {
    std::string text = "toleranceCm='5' toleranceDegrees='10'";
    int value = 0;
    for (const char* name : {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13", "m20", "m21", "m22", "m23", "m30",
                             "m31", "m32", "m33"}) {
        if (name != without)
            text += " " + std::string(name) + "='" + std::to_string(value) + ".5'";
        ++value;
    }
    return text;
}

TEST(FossilSetLowering, PiecesAndOptionalIds) {
    LoweringSourceSet set({{"fossils/trex.xml", "<fossilSet id='Trex' pieces='skull, femur'/>"},
                           {"fossils/bird.xml", "<fossilSet id='Bird' species='Species/Bird' unlock='Research/X'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_fossil_set(set.definition("trex"), fragment));
    ASSERT_TRUE(lower_fossil_set(set.definition("bird"), fragment));
    EXPECT_EQ(fragment.fossil_sets, (std::vector<FossilSetDefinition>{
                                        {stable_id_from_source_key("trex"),
                                         {stable_id_from_source_key("skull"), stable_id_from_source_key("femur")},
                                         DefinitionId{},
                                         DefinitionId{}},
                                        {stable_id_from_source_key("bird"),
                                         {},
                                         stable_id_from_source_key("species/bird"),
                                         stable_id_from_source_key("research/x")}}));
}

TEST(FossilPieceLowering, FieldsAndFailures) {
    LoweringSourceSet set(
        {{"fossils/skull.xml", "<fossilPiece id='Skull' fossilSet='Trex' model='m' slot='s' weight='3'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_fossil_piece(set.definition("skull"), fragment));
    EXPECT_EQ(fragment.fossil_pieces, (std::vector<FossilPieceDefinition>{
                                          {stable_id_from_source_key("skull"), stable_id_from_source_key("trex"),
                                           stable_id_from_source_key("m"), stable_id_from_source_key("s"), 3, 1000}}));
    const std::pair<std::string, std::string> cases[] = {
        {"scalePermille='5'", "missing required typed field discoveryWeight"},
        {"discoveryWeight='1' scalePermille='x'", "invalid scalePermille: x"},
        {"discoveryWeight='-1'", "invalid discoveryWeight: -1"},
    };
    for (const auto& [attributes, message] : cases) {
        LoweringSourceSet bad({{"fossils/p.xml", "<fossilPiece id='p' " + attributes + "/>"}});
        LoweredDefinitionFragment none;
        const auto lowered = lower_fossil_piece(bad.definition("p"), none);
        ASSERT_FALSE(lowered) << attributes;
        EXPECT_EQ(lowered.error().message, message);
        EXPECT_TRUE(none.fossil_pieces.empty());
    }
}

TEST(FossilSlotLowering, TransformInOrderAndRequiredFields) {
    LoweringSourceSet set({{"fossils/slot.xml", "<fossilSlot id='Slot' " + slot_attributes() + "/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_fossil_slot(set.definition("slot"), fragment));
    ASSERT_EQ(fragment.fossil_slots.size(), 1U);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(fragment.fossil_slots[0].transform[i], static_cast<float>(i) + 0.5F);
    EXPECT_EQ(fragment.fossil_slots[0].tolerance_cm, 5);
    EXPECT_EQ(fragment.fossil_slots[0].tolerance_degrees, 10);

    std::string bad_tolerance = slot_attributes();
    bad_tolerance.replace(bad_tolerance.find("toleranceCm='5'"), 15, "toleranceCm='x'");
    const std::pair<std::string, std::string> cases[] = {
        {slot_attributes("m23"), "missing required typed field m23"},
        {slot_attributes("m00"), "missing required typed field m00"},
        {bad_tolerance, "invalid toleranceCm: x"},
    };
    for (const auto& [attributes, message] : cases) {
        LoweringSourceSet bad({{"fossils/s.xml", "<fossilSlot id='s' " + attributes + "/>"}});
        LoweredDefinitionFragment none;
        const auto lowered = lower_fossil_slot(bad.definition("s"), none);
        ASSERT_FALSE(lowered) << message;
        EXPECT_EQ(lowered.error().message, message);
    }
}

struct Puzzle {
    LoweredDefinitionFragment fragment;
    std::string error;
};

Puzzle lower_puzzle(const std::string& text) {
    const auto document = parsed_source_fixture::parse(text, "Puzzles/Trex.xml");
    Puzzle puzzle;
    const auto lowered = lower_fossil_puzzle(document, document.root, puzzle.fragment);
    if (!lowered)
        puzzle.error = lowered.error().display();
    return puzzle;
}

TEST(FossilPuzzleLowering, ComposedIdsAsWritten) {
    const Puzzle puzzle = lower_puzzle(
        "<FAPuzzle animal='Trex'><Pieces><FAPuzzlePiece node='Head' texture='skull1' entityScale='0.25'/>"
        "text<anything node='Tail' texture='t'/></Pieces></FAPuzzle>");
    ASSERT_EQ(puzzle.error, "");
    const DefinitionId set_id = stable_id_from_name("fossil-sets/Trex");
    ASSERT_EQ(puzzle.fragment.fossil_pieces.size(), 2U);
    EXPECT_EQ(puzzle.fragment.fossil_pieces[0],
              (FossilPieceDefinition{stable_id_from_name("fossil-pieces/Trex/Head"), set_id,
                                     stable_id_from_name("puzzles/Trex/skull1"),
                                     stable_id_from_name("fossil-slots/Trex/Head"), 1, 250}));
    EXPECT_EQ(puzzle.fragment.fossil_pieces[1].scale_permille, 1000);
    EXPECT_EQ(puzzle.fragment.fossil_sets,
              (std::vector<FossilSetDefinition>{
                  {set_id,
                   {stable_id_from_name("fossil-pieces/Trex/Head"), stable_id_from_name("fossil-pieces/Trex/Tail")},
                   stable_id_from_name("species/Trex"),
                   DefinitionId{}}}));
}

TEST(FossilPuzzleLowering, NoPiecesElement) {
    const Puzzle puzzle =
        lower_puzzle("<FAPuzzle animal='Trex'><other><piece node='a' texture='b'/></other></FAPuzzle>");
    ASSERT_EQ(puzzle.error, "");
    EXPECT_TRUE(puzzle.fragment.fossil_pieces.empty());
    ASSERT_EQ(puzzle.fragment.fossil_sets.size(), 1U);
    EXPECT_TRUE(puzzle.fragment.fossil_sets[0].piece_ids.empty());
}

TEST(FossilPuzzleLowering, EntityScales) {
    const std::pair<std::string, std::uint16_t> cases[] = {{"0.25", 250}, {"0.0001", 1}, {"100", 65535}, {"1e0", 1000}};
    for (const auto& [scale, permille] : cases) {
        const Puzzle puzzle = lower_puzzle("<FAPuzzle animal='a'><pieces><p node='n' texture='t' entityScale='" +
                                           scale + "'/></pieces></FAPuzzle>");
        ASSERT_EQ(puzzle.error, "") << scale;
        EXPECT_EQ(puzzle.fragment.fossil_pieces.at(0).scale_permille, permille) << scale;
    }
}

TEST(FossilPuzzleLowering, Failures) {
    const std::pair<std::string, std::string> cases[] = {
        {"<FAPuzzle/>", "FAPuzzle is missing its animal identity"},
        {"<FAPuzzle animal='a'><pieces><p texture='t'/></pieces></FAPuzzle>",
         "FAPuzzlePiece is missing its target node"},
        {"<FAPuzzle animal='a'><pieces><p node='n' texture='t'/><p node='m'/></pieces></FAPuzzle>",
         "FAPuzzlePiece is missing its texture"},
        {"<FAPuzzle animal='a'><pieces><p node='n' texture='t' entityScale='0'/></pieces></FAPuzzle>",
         "FAPuzzlePiece has an invalid entityScale"},
        {"<FAPuzzle animal='a'><pieces><p node='n' texture='t' entityScale='-1'/></pieces></FAPuzzle>",
         "FAPuzzlePiece has an invalid entityScale"},
        {"<FAPuzzle animal='a'><pieces><p node='n' texture='t' entityScale='1.5f'/></pieces></FAPuzzle>",
         "FAPuzzlePiece has an invalid entityScale"},
        {"<FAPuzzle animal='a'><pieces><p node='n' texture='t' entityScale='abc'/></pieces></FAPuzzle>",
         "FAPuzzlePiece has an invalid entityScale"},
        {"<FAPuzzle animal='a'><pieces><p node='n' texture='t' entityScale='inf'/></pieces></FAPuzzle>",
         "FAPuzzlePiece has an invalid entityScale"},
    };
    for (const auto& [text, message] : cases) {
        const Puzzle puzzle = lower_puzzle(text);
        EXPECT_NE(puzzle.error.find(": " + message), std::string::npos) << text << " gave " << puzzle.error;
        EXPECT_EQ(puzzle.error.rfind("puzzles/trex.xml:", 0), 0U) << puzzle.error;
        EXPECT_TRUE(puzzle.fragment.fossil_pieces.empty() && puzzle.fragment.fossil_sets.empty()) << text;
    }
}

}  // namespace
}  // namespace lowering_test
