// The automatic-placement footprint of placeable definitions, recomputed from the horizontal bounds measured on the
// placeable's loaded scene (the classic documents do not state the model's size).
#pragma once

#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-data/placement/automatic_placement_footprint.hpp"

namespace kelvane_game_assets::world_definitions {

using PlaceableHorizontalBounds = kelvane_game_data::placement::HorizontalBounds;

// Whether recomputing the footprint of the document's first automatically placed placeable with that id from the
// bounds gives a record other than the stored one. Changes nothing. Lowered placeable records carry no automatic
// placement yet, so no record qualifies and the answer is false.
bool placeable_automatic_placement_differs(const WorldDefinitionAsset& document, const DefinitionId& placeable,
                                           const PlaceableHorizontalBounds& bounds);

// Replaces that record with the recomputed one when it differs; returns whether it did.
bool apply_placeable_automatic_placement(WorldDefinitionAsset& document, const DefinitionId& placeable,
                                         const PlaceableHorizontalBounds& bounds);

}  // namespace kelvane_game_assets::world_definitions
