// Placeable objects, object, placeable and facility documents lowered through the hub and merged: each kind reaches
// its table, and ids met twice fail the set.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using lowering_test::LoweringSourceSet;

const ModelSceneTable kScenes{{"models/hut.nif", "scenes/hut"}};

tl::expected<WorldDefinitionLoweringAccumulator, WorldDefinitionLoweringError> lower_all(const LoweringSourceSet& set) {
    WorldDefinitionLoweringAccumulator merged;
    const DerivedDefinitionIndex derived(set.definitions());
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment = lower_source_definition(
            LoweringContext{definition, set.definitions(), nullptr, &kScenes, {7, 8}, &derived});
        if (!fragment)
            return tl::unexpected(fragment.error());
        if (auto ok = merge_lowered_definition_fragment(merged, std::move(*fragment)); !ok)
            return tl::unexpected(ok.error());
    }
    if (auto ok = reject_duplicate_definition_ids(merged); !ok)
        return tl::unexpected(ok.error());
    return merged;
}

constexpr std::string_view kHut =
    "<TQTypedBinder id='hut'><types><shelter/></types><TQNamedBinder binderName='mainObj'>"
    "<TQSceneGraphComponent modelfile='models/hut.nif'/></TQNamedBinder><UIToggleButton/>"
    "<event msg='FA_SETPLACEMENTOBJECT'/><FAPlacementData><cfootprint width='1' height='1'/></FAPlacementData>"
    "</TQTypedBinder>";

TEST(PlacementObjectsThroughTheHubTest, EachKindReachesItsTable) {
    LoweringSourceSet set({{"entities/hut.xml", kHut},
                           {"objects/bench.xml", "<object id='bench' kind='bench'/>"},
                           {"placeables/bench.xml", "<placeable id='benchplace' rotationSnap='45'/>"},
                           {"facilities/toilet.xml", "<facility id='toilet' service='toilet' object='hut'/>"}});
    ASSERT_TRUE(set.result()) << set.result().error().display();
    const auto merged = lower_all(set);
    ASSERT_TRUE(merged) << merged.error().display();
    const WorldDefinitionAsset& asset = merged->definition;
    ASSERT_EQ(asset.objects.size(), 2u);
    ASSERT_EQ(asset.placeables.size(), 2u);
    ASSERT_EQ(asset.facilities.size(), 1u);
    EXPECT_EQ(asset.facilities[0].secondary_id, stable_id_from_source_key("hut"));
    EXPECT_EQ(asset.catalogue.size(), 1u);
}

TEST(PlacementObjectsThroughTheHubTest, AFacilityIdMetTwiceFailsTheSet) {
    // The commerce building's own facility record is filed under "facility/" and its key.
    LoweringSourceSet set(
        {{"entities/kiosk.xml",
          "<TQTypedBinder id='kiosk'><types><entity/></types><TQAIEntityDataShared b_CommerceBuilding='1'/>"
          "<FAEconomyComponent><FATransaction name='buy_item' category='concessions_gifts' cost='2'/>"
          "</FAEconomyComponent></TQTypedBinder>"},
         {"facilities/kiosk.xml", "<facility id='facility/kiosk' service='gift'/>"}});
    ASSERT_TRUE(set.result()) << set.result().error().display();
    const auto merged = lower_all(set);
    ASSERT_FALSE(merged);
    EXPECT_EQ(merged.error().message, "duplicate facilities id");
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
