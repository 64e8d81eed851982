// Placeable definition documents: cells, entrances, pivot, rotation, constraints and limits as explicit fields.
#include "game-assets/world_definitions/lower/placeable_definition_documents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::EntrancePurpose;
using kelvane_game_assets::world_definitions::FootprintCell;
using kelvane_game_assets::world_definitions::PlaceableDefinition;
using kelvane_game_assets::world_definitions::PlaceableEntrance;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<PlaceableDefinition, WorldDefinitionLoweringError> lower_placeable(std::string_view attributes,
                                                                                std::string_view inside = "") {
    LoweringSourceSet set({{"placeables/kiosk.xml", "<placeable id='kiosk' " + std::string(attributes) + ">" +
                                                        std::string(inside) + "</placeable>"}});
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_placeable_definition_document(set.definition("kiosk"), fragment); !lowered) {
        EXPECT_TRUE(fragment.placeables.empty());
        return tl::unexpected(lowered.error());
    }
    EXPECT_EQ(fragment.placeables.size(), 1u);
    return fragment.placeables.at(0);
}

TEST(PlaceableDefinitionDocuments, ADocumentWithoutFieldsTakesTheDefaults) {
    const auto placeable = lower_placeable("");
    ASSERT_TRUE(placeable) << placeable.error().display();
    PlaceableDefinition expected;
    expected.id = stable_id_from_source_key("kiosk");
    EXPECT_EQ(*placeable, expected);
    EXPECT_EQ(placeable->weight, 1.0F);
    EXPECT_EQ(placeable->rotation_step_degrees, 90);
    EXPECT_TRUE(placeable->apply_height_modifier);
}

TEST(PlaceableDefinitionDocuments, CellsEntrancesAndFields) {
    const auto placeable = lower_placeable(
        "weight='2.5' pivotX='-50' pivotY='75' rotationSnap='45' constraints='requirePath | requireFlat'"
        " maxSlope='300' minClearanceCm='250' cost='12.5' unlockRequirement=' Research/Kiosk '"
        " b_movingEntityWithGridFootprint='Yes'",
        "<cell x='-1' z='2' flags='occupied walkable'/><footprintCell x='3' y='4' z='9'/>"
        "<entrance x='1' y='2' z='3' purpose='STAFF'/><accessPoint forwardX='32767'/>");
    ASSERT_TRUE(placeable) << placeable.error().display();
    EXPECT_EQ(placeable->footprint_cells, (std::vector<FootprintCell>{{-1, 2, 3}, {3, 4, 0}}));
    EXPECT_EQ(placeable->diagonal_footprint_cells, placeable->footprint_cells);
    EXPECT_EQ(placeable->entrances,
              (std::vector<PlaceableEntrance>{{{1, 2, 3}, {0, 0, 32767}, EntrancePurpose::Staff},
                                              {{0, 0, 0}, {32767, 0, 32767}, EntrancePurpose::Guest}}));
    EXPECT_EQ(placeable->weight, 2.5F);
    EXPECT_EQ(placeable->origin_cm, (std::array<std::int16_t, 2>{-50, 75}));
    EXPECT_EQ(placeable->diagonal_origin_cm, placeable->origin_cm);
    EXPECT_EQ(placeable->rotation_step_degrees, 45);
    EXPECT_EQ(placeable->constraint_flags, 33u);
    EXPECT_EQ(placeable->max_slope_permille, 300);
    EXPECT_FLOAT_EQ(placeable->minimum_headroom, 2.5F);
    EXPECT_EQ(placeable->price_cents, 1250);
    EXPECT_EQ(placeable->unlock_requirement_id, stable_id_from_source_key("research/kiosk"));
    EXPECT_TRUE(placeable->moving_entity_with_grid_footprint);

    const auto cents = lower_placeable("priceCents='99' cost='12.5'");
    ASSERT_TRUE(cents);
    EXPECT_EQ(cents->price_cents, 99);
}

TEST(PlaceableDefinitionDocuments, MovingEntityFlagFromTheEntityData) {
    const auto placeable = lower_placeable("", "<TQAIEntityDataShared b_movingEntityWithGridFootprint='1'/>");
    ASSERT_TRUE(placeable) << placeable.error().display();
    EXPECT_TRUE(placeable->moving_entity_with_grid_footprint);
}

TEST(PlaceableDefinitionDocuments, Failures) {
    struct Case {
        std::string_view attributes;
        std::string_view inside;
        std::string_view message;
    };
    const Case cases[] = {
        {"", "<cell x='a'/>", "invalid child field x: a"},
        {"", "<cell flags='occupied solid'/>", "unknown flag solid"},
        {"", "<entry purpose='visitor'/>", "unknown entrance purpose visitor"},
        {"weight='heavy'", "", "invalid weight: heavy"},
        {"pivotX='40000'", "", "invalid pivotX: 40000"},
        {"rotationIncrement='-5'", "", "invalid rotationIncrement: -5"},
        {"placementFlags='requireroof'", "", "unknown flag requireroof"},
        {"maxSlopePermille='x'", "", "invalid maxSlopePermille: x"},
        {"clearance='1.5'", "", "invalid minClearanceCm: 1.5"},
        {"cost='free'", "", "invalid cost: free"},
        {"cost='30000000'", "", "money value exceeds stored cents"},
        {"movingEntityWithGridFootprint='maybe'", "", "invalid boolean maybe"},
        {"movingEntityWithGridFootprint=' '", "", "invalid boolean  "},
        // Numbers out of every field's range, and words that are no numbers.
        {"", "<cell x='40000'/>", "invalid child field x: 40000"},
        {"", "<cell y='1e309'/>", "invalid child field y: 1e309"},
        {"", "<footprintCell x='nan'/>", "invalid child field x: nan"},
        {"", "<entrance x='1e309'/>", "invalid child field x: 1e309"},
        {"weight='inf'", "", "invalid weight: inf"},
        {"pivotY='nan'", "", "invalid pivotY: nan"},
        {"rotationSnap='70000'", "", "invalid rotationIncrement: 70000"},
        {"maxSlope='99999999999999999999'", "", "invalid maxSlopePermille: 99999999999999999999"},
        {"minClearanceCm='1e309'", "", "invalid minClearanceCm: 1e309"},
        {"cost='nan'", "", "money value exceeds stored cents"},
        {"cost='1e309'", "", "money value exceeds stored cents"},
        {"cost='-1e309'", "", "money value exceeds stored cents"},
    };
    for (const Case& c : cases) {
        const auto placeable = lower_placeable(c.attributes, c.inside);
        ASSERT_FALSE(placeable) << c.attributes << c.inside;
        EXPECT_EQ(placeable.error().message, c.message);
    }
}

}  // namespace
}  // namespace lowering_test
