// Brings a placeable's automatic placement in its defining world-definition document up to date once the
// placeable's scene has been measured: the one borrowing query that writes to a document.
#pragma once

#include "engine/asset/assets.hpp"
#include "engine/ecs/change_detection.hpp"
#include "game-assets/world_definitions/placeable_automatic_placement.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

// Finds the document the set indexes the placeable under (current indexes, readiness not asked) and, only when the
// bounds give a footprint other than the stored one, writes it through the collection: the collection is marked
// changed and the document's modified event queued, so the set rebuilds its indexes. Every miss ends silently
// without writing. Main thread, from the placement systems.
void apply_placeable_automatic_placement_bounds(const WorldDefinitions& set,
                                                engine::Mut<engine::Assets<WorldDefinitionAsset>>& documents,
                                                const DefinitionId& placeable, const PlaceableHorizontalBounds& bounds);

}  // namespace kelvane_game_assets::world_definitions
