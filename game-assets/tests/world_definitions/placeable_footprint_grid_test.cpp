// The classic footprint grid: authored and measured footprints, pivots, rotation steps, terrain and stomp rules.
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_footprint_grid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::FootprintCell;
using kelvane_game_assets::world_definitions::PlaceableDefinition;

struct Lowered {
    std::optional<FootprintBox> box;
    tl::expected<PlaceableDefinition, WorldDefinitionLoweringError> placeable;
};

// The placement record as the object lowering makes it: the authored size, its box, and the record.
Lowered lower_grid(std::string_view inside, std::initializer_list<SourceFile> more = {}) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"entities/hut.xml", "<TQTypedBinder id='hut'>" + std::string(inside) + "</TQTypedBinder>"}};
    for (const SourceFile& file : more)
        files.emplace_back(file.path, file.xml);
    LoweringSourceSet set(files);
    const SourceDefinition hut = set.definition("hut");
    const auto size = read_authored_footprint_size(find_inherited_source_element(hut, "FAPlacementData"));
    if (!size)
        return {std::nullopt, tl::unexpected(size.error())};
    Lowered lowered{authored_footprint_box(hut, *size), PlaceableDefinition{}};
    LoweredDefinitionFragment fragment;
    if (auto made = lower_placeable_definition(hut, lowered.box, false, 700, fragment); !made) {
        EXPECT_TRUE(fragment.placeables.empty());
        lowered.placeable = tl::unexpected(made.error());
    } else {
        lowered.placeable = fragment.placeables.at(0);
    }
    return lowered;
}

std::vector<FootprintCell> occupied(std::initializer_list<std::pair<int, int>> cells) {
    std::vector<FootprintCell> out;
    for (const auto& [x, y] : cells)
        out.push_back(FootprintCell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1});
    return out;
}

TEST(PlaceableFootprintGrid, AuthoredFootprints) {
    const auto two_by_three = lower_grid("<FAPlacementData><cfootprint width='2' height='3'/></FAPlacementData>");
    ASSERT_TRUE(two_by_three.placeable) << two_by_three.placeable.error().display();
    const PlaceableDefinition& p = *two_by_three.placeable;
    EXPECT_EQ(p.footprint_cells, occupied({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(p.diagonal_footprint_cells, p.footprint_cells);
    EXPECT_EQ(p.origin_cm, (std::array<std::int16_t, 2>{100, 150}));
    EXPECT_EQ(p.diagonal_origin_cm, p.origin_cm);
    EXPECT_EQ(p.rotation_step_degrees, 90);
    EXPECT_EQ(p.price_cents, 700);
    EXPECT_EQ(p.max_slope_permille, 65535);
    EXPECT_EQ(p.weight, 1.0F);
    EXPECT_TRUE(p.apply_height_modifier);
    EXPECT_FALSE(p.stomp_prevented);
    EXPECT_EQ(p.id, kelvane_game_data::stable_id::stable_id_from_source_key("hut"));

    const auto zero = lower_grid(
        "<FAPlacementData weight='3'><cfootprint width='0' height='0'/><dfootprint width='0' height='0'/>"
        "</FAPlacementData>");
    ASSERT_TRUE(zero.placeable) << zero.placeable.error().display();
    EXPECT_EQ(zero.placeable->footprint_cells, occupied({{0, 0}}));
    EXPECT_EQ(zero.placeable->origin_cm, (std::array<std::int16_t, 2>{50, 50}));
    EXPECT_TRUE(zero.placeable->diagonal_footprint_cells.empty());
    EXPECT_EQ(zero.placeable->rotation_step_degrees, 45);
    EXPECT_EQ(zero.placeable->weight, 3.0F);

    const auto fractional = lower_grid("<FAPlacementData><cfootprint width='2.5' height='1'/></FAPlacementData>");
    ASSERT_TRUE(fractional.placeable);
    EXPECT_EQ(fractional.placeable->footprint_cells.size(), 3u);
    EXPECT_EQ(fractional.placeable->origin_cm, (std::array<std::int16_t, 2>{125, 50}));
}

TEST(PlaceableFootprintGrid, MeasuredBoxes) {
    const auto shadow = lower_grid("<TQMovingBlobShadowComponent width='3' length='1'/>");
    ASSERT_TRUE(shadow.placeable) << shadow.placeable.error().display();
    EXPECT_EQ(shadow.placeable->footprint_cells, occupied({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(shadow.placeable->origin_cm, (std::array<std::int16_t, 2>{150, 50}));

    const auto small = lower_grid("<TQMovingBlobShadowComponent width='0.4' length='x'/>");
    ASSERT_TRUE(small.placeable);
    EXPECT_EQ(small.placeable->footprint_cells, occupied({{0, 0}}));
    EXPECT_EQ(small.placeable->origin_cm, (std::array<std::int16_t, 2>{20, 20}));

    const auto collision =
        lower_grid("<TQMovingBlobShadowComponent width='0'/><TQCollisionComponent grid='Foot_Print'/>");
    ASSERT_TRUE(collision.placeable);
    EXPECT_EQ(collision.placeable->footprint_cells, occupied({{0, 0}}));
    EXPECT_EQ(collision.placeable->origin_cm, (std::array<std::int16_t, 2>{13, 13}));

    const auto typed =
        lower_grid("<types><hutbase/></types>", {{"entities/hutbase.xml",
                                                  "<TQTypedBinder id='hutbase'>"
                                                  "<TQMovingBlobShadowComponent width='2'/></TQTypedBinder>"}});
    ASSERT_TRUE(typed.placeable) << typed.placeable.error().display();
    EXPECT_EQ(typed.placeable->footprint_cells.size(), 4u);

    const auto automatic = lower_grid("");
    EXPECT_EQ(automatic.box, std::nullopt);
    ASSERT_TRUE(automatic.placeable);
    EXPECT_TRUE(automatic.placeable->footprint_cells.empty());
    EXPECT_EQ(automatic.placeable->origin_cm, (std::array<std::int16_t, 2>{0, 0}));
}

TEST(PlaceableFootprintGrid, HugeMeasuredBoxesAreRefusedNotAllocated) {
    for (const std::string_view width : {"65535", "1e30", "2000"}) {
        const auto huge = lower_grid("<TQMovingBlobShadowComponent width='" + std::string(width) + "'/>");
        ASSERT_FALSE(huge.placeable) << width;
        EXPECT_EQ(huge.placeable.error().message, "authored footprint bounds do not fit the cell grid");
        EXPECT_EQ(huge.placeable.error().path, "entities/hut.xml");
    }
    const auto largest = lower_grid("<FAPlacementData><cfootprint width='655.34' height='655.34'/></FAPlacementData>");
    ASSERT_TRUE(largest.placeable) << largest.placeable.error().display();
    EXPECT_EQ(largest.placeable->footprint_cells.size(), kMaxFootprintCells);
}

TEST(PlaceableFootprintGrid, FlagsHeadroomAndStompRules) {
    struct Case {
        std::string_view inside;
        bool flatten;
        float headroom;
        bool height_modifier;
        bool stomp_prevented;
    };
    const Case cases[] = {
        {"<FAPlacementData terrainFlatten='Yes' minimumHeadroom='2.5' applyHeightModifier='0'/>", true, 2.5F, false,
         false},
        {"<FAPlacementData minimumHeadroom='-1'/>", false, 0.0F, true, false},
        // Too small for an f32: it rounds to zero, it does not become infinite.
        {"<FAPlacementData minimumHeadroom='1e-50'/>", false, 0.0F, true, false},
        {"<FAPlacementData gridSnap='true'><stompData><allow><path/></allow><prevent><path/></prevent></stompData>"
         "</FAPlacementData>",
         false, 0.0F, true, true},
        {"<FAPlacementData gridSnap='true'><stompData><prevent><path/></prevent><allow><path/></allow></stompData>"
         "</FAPlacementData>",
         false, 0.0F, true, false},
        {"<FAPlacementData gridSnap='1'><stompData><allow><entity/></allow></stompData></FAPlacementData>", false, 0.0F,
         true, false},
        {"<FAPlacementData gridSnap='1'><stompData><allow><path><x/></path></allow></stompData></FAPlacementData>",
         false, 0.0F, true, true},
        {"<FAPlacementData gridSnap='yes'/>", false, 0.0F, true, true},
    };
    for (const Case& c : cases) {
        const auto lowered = lower_grid(c.inside);
        ASSERT_TRUE(lowered.placeable) << c.inside << ": " << lowered.placeable.error().display();
        EXPECT_EQ(lowered.placeable->constraint_flags, c.flatten ? 256u : 0u) << c.inside;
        EXPECT_EQ(lowered.placeable->minimum_headroom, c.headroom) << c.inside;
        EXPECT_EQ(lowered.placeable->apply_height_modifier, c.height_modifier) << c.inside;
        EXPECT_EQ(lowered.placeable->stomp_prevented, c.stomp_prevented) << c.inside;
    }
}

TEST(PlaceableFootprintGrid, Failures) {
    struct Case {
        std::string_view inside;
        std::string_view message;
    };
    const Case cases[] = {
        {"<FAPlacementData><cfootprint width='700' height='1'/></FAPlacementData>",
         "cfootprint has invalid authored width"},
        {"<FAPlacementData><cfootprint width='655.35' height='1'/></FAPlacementData>",
         "cfootprint has invalid authored width"},
        {"<FAPlacementData><cfootprint width='-1' height='1'/></FAPlacementData>",
         "cfootprint has invalid authored width"},
        {"<FAPlacementData><cfootprint width='1'/></FAPlacementData>", "cfootprint has invalid authored height"},
        {"<FAPlacementData><dfootprint width='1' height='inf'/></FAPlacementData>",
         "dfootprint has invalid authored height"},
        {"<FAPlacementData terrainFlatten='sometimes'/>", "invalid FAPlacementData terrainFlatten value sometimes"},
        {"<FAPlacementData minimumHeadroom=' 2'/>", "invalid minimumHeadroom"},
        {"<FAPlacementData minimumHeadroom='inf'/>", "non-finite minimumHeadroom"},
        {"<FAPlacementData applyHeightModifier='2'/>", "invalid applyHeightModifier"},
        {"<FAPlacementData weight='w'/>", "invalid child field weight: w"},
        {"<FAPlacementData gridSnap='on'/>", "invalid FAPlacementData gridSnap value on"},
    };
    for (const Case& c : cases) {
        const auto lowered = lower_grid(c.inside);
        ASSERT_FALSE(lowered.placeable) << c.inside;
        EXPECT_EQ(lowered.placeable.error().message, c.message);
    }
}

}  // namespace
}  // namespace lowering_test
