// Terrain brushes: the operation and falloff words read from their own fields, defaults, and the error forms.
#include "game-assets/world_definitions/lower/terrain_brush_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::expect_lowering_error;
using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;

constexpr std::string_view kBrushPath = "brushes/raise.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_brush(std::string_view attributes) {
    const LoweringSourceSet set{{kBrushPath, "<Brush " + std::string(attributes) + "/>"}};
    return lower_through_hub(set, kBrushPath);
}

TEST(BrushDefinitionTest, WordsAndDefaults) {
    struct Case {
        std::string_view attributes;
        BrushDefinition expected;
    };
    const DefinitionId id = key_id(kBrushPath);
    const Case cases[] = {
        {R"(brushType="PaintBiome" strength="750")", {id, 0, 0, 750, BrushOperation::PaintBiome, BrushFalloff::Linear}},
        {R"(operation="smooth" falloff="Smooth" strengthPermille="2000" strength="1")",
         {id, 0, 0, 2000, BrushOperation::Smooth, BrushFalloff::Smooth}},
        {R"(operation=" RemoveWater " falloff="constant" strength="0" minimumRadiusCm="900" maximumRadiusCm="100")",
         {id, 900, 100, 0, BrushOperation::RemoveWater, BrushFalloff::Constant}},
    };
    for (const Case& c : cases) {
        const auto lowered = lower_brush(c.attributes);
        ASSERT_TRUE(lowered) << c.attributes << ": " << lowered.error().display();
        EXPECT_EQ(lowered->brushes, std::vector{c.expected}) << c.attributes;
    }
}

TEST(BrushDefinitionTest, MissingFieldsAndUnknownWordsFail) {
    constexpr std::string_view kPlaceholder = "<world-definition-document>";
    struct Case {
        std::string_view attributes;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {R"(operation="raise" falloff="quadratic" strength="1")", kPlaceholder, "unknown brush falloff quadratic"},
        // The falloff is read before the operation.
        {R"(operation="dig" falloff="quadratic" strength="1")", kPlaceholder, "unknown brush falloff quadratic"},
        {R"(operation="dig" strength="1")", kPlaceholder, "unknown brush operation dig"},
        {R"(operation="raise")", kBrushPath, "missing required typed field strengthPermille"},
        {R"(falloff="smooth" strength="1")", kBrushPath, "missing required typed field operation"},
        {R"(operation="raise" strength="1" maximumRadiusCm="70000")", kBrushPath, "invalid maximumRadiusCm: 70000"},
        {R"(operation="raise" strength="-1")", kBrushPath, "invalid strengthPermille: -1"},
    };
    for (const Case& c : cases)
        expect_lowering_error(lower_brush(c.attributes), c.path, c.message, c.attributes);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
