// View scores and the water-boundary property set on object records after their definition is lowered.
#include "game-assets/world_definitions/lower/object_water_boundary_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::kObjectWaterBoundaryProperty;
using kelvane_game_assets::world_definitions::ObjectDefinition;
using kelvane_game_assets::world_definitions::ObjectViewScore;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<ObjectDefinition, WorldDefinitionLoweringError> apply_to(const std::string& inside,
                                                                      ObjectDefinition object = {}) {
    LoweringSourceSet set({{"objects/pond.xml", "<object id='pond'>" + inside + "</object>"}});
    if (auto applied = apply_object_view_scores_and_water_boundary(set.definition("pond"), object); !applied)
        return tl::unexpected(applied.error());
    return object;
}

TEST(ObjectViewScores, TheFirstViewDataGivingAScoreWins) {
    const auto object = apply_to(
        "<FAAIViewComponent><viewDataTable>"
        "<FAAIViewData name='Lion' viewScore='5'/><FAAIViewData name=' lion ' viewScore='9' tourScore='3'/>"
        "<FAAIViewData name='Bear' entScore='2'/></viewDataTable>"
        "<viewdatatable><FAAIViewData name='Zebra' viewScore='1'/></viewdatatable></FAAIViewComponent>");
    ASSERT_TRUE(object) << object.error().display();
    std::vector<ObjectViewScore> expected = {{stable_id_from_source_key("lion"), 5.0F, 3.0F, 0.0F, 0.0F},
                                             {stable_id_from_source_key("bear"), 0.0F, 0.0F, 0.0F, 2.0F}};
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.subject_id < b.subject_id; });
    EXPECT_EQ(object->view_scores, expected);
}

TEST(ObjectViewScores, WithoutViewComponentsTheListIsEmptied) {
    ObjectDefinition object;
    object.view_scores.push_back({});
    const auto applied = apply_to("", object);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->view_scores.empty());
}

TEST(ObjectViewScores, FailuresOfViewData) {
    struct Case {
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {"<FAAIViewData viewScore='1'/>", "FAAIViewData has no name"},
        {"<FAAIViewData name='a' donateScore='1e39'/>", "FAAIViewData has nonfinite score"},
        {"<FAAIViewData name='a' entScore='lots'/>", "invalid child field entScore: lots"},
    };
    for (const Case& test : cases) {
        const auto object =
            apply_to("<FAAIViewComponent><viewDataTable>" + test.data + "</viewDataTable></FAAIViewComponent>");
        ASSERT_FALSE(object) << test.data;
        EXPECT_EQ(object.error().message, test.message);
        EXPECT_EQ(object.error().path, "<world-definition-document>");
    }
}

TEST(ObjectWaterBoundary, TheCollisionDataWordSetsOrClearsBitTwelve) {
    struct Case {
        std::string attribute;
        std::uint16_t before;
        std::optional<std::uint16_t> after;
    };
    const Case cases[] = {
        {" isWaterBoundary=' TRUE '", 1, 1 | kObjectWaterBoundaryProperty},
        {" isWaterBoundary='no'", 3 | kObjectWaterBoundaryProperty, 3},
        {"", 5 | kObjectWaterBoundaryProperty, 5 | kObjectWaterBoundaryProperty},
        {" isWaterBoundary=''", 0, std::nullopt},
        {" isWaterBoundary='maybe'", 0, std::nullopt},
    };
    for (const Case& test : cases) {
        ObjectDefinition object;
        object.declared_properties = test.before;
        const auto applied = apply_to("<TQGCollisionData" + test.attribute + "/>", object);
        if (test.after) {
            ASSERT_TRUE(applied) << test.attribute;
            EXPECT_EQ(applied->declared_properties, *test.after) << test.attribute;
        } else {
            ASSERT_FALSE(applied) << test.attribute;
            EXPECT_EQ(applied.error().message, "invalid isWaterBoundary value");
            EXPECT_EQ(applied.error().path, "objects/pond.xml");
        }
    }
}

}  // namespace
}  // namespace lowering_test
