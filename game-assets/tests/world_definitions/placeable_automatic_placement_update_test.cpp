// Measured bounds reach a placeable's document only through a write that the collection's change detection sees,
// and only when the footprint changes; placeable records carry no automatic placement yet, so nothing is written.
#include <gtest/gtest.h>

#include "game-assets/tests/world_definitions/world_definition_document_fixtures.hpp"
#include "game-assets/world_definitions/placeable_automatic_placement_update.hpp"

namespace {

using namespace world_definitions_test;

TEST(PlaceableAutomaticPlacementUpdate, UnchangedFootprintsAreNotWritten) {
    StandaloneDefinitionSet set;
    WorldDefinitionAsset document = timing_document();
    document.placeables = {PlaceableDefinition{id("bench")}};
    set.add(std::move(document));
    set.index();
    // A document that lists a placeable the index does not name for it.
    WorldDefinitionAsset unindexed;
    unindexed.placeables = {PlaceableDefinition{id("unindexed")}};
    set.documents().add(std::move(unindexed));

    engine::Tick added = 1;
    engine::Tick changed = 1;
    engine::Mut<engine::Assets<WorldDefinitionAsset>> documents(&set.documents(),
                                                                engine::Ticks{&added, &changed, 1, 2});
    for (const char* placeable : {"bench", "unindexed", "unknown"}) {
        apply_placeable_automatic_placement_bounds(set.set(), documents, id(placeable), {-1.0F, -1.0F, 1.0F, 1.0F});
        EXPECT_EQ(changed, 1U) << placeable;
    }
    EXPECT_EQ(set.documents().get(set.set().document_handles.front())->placeables,
              (std::vector<PlaceableDefinition>{{id("bench")}}));
}

}  // namespace
